/*
 * Plays the two boss fights, chandelier and furnace, on a small map built in code and follows them
 * through simulated time. A shared fixture supplies the map, health bars, minion and blast
 * templates and a count of wins; each derived fixture builds its own boss on top. Tests tick once,
 * start play, then deal damage and step the clock to just before and just after an expected
 * moment. Both fights end alike: hit points reach zero, the blast appears about a second later,
 * and the win follows about a second after that.
 */
#include "game/flow/Map.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "tests/game_enemies/EnemyFixture.h"

namespace douse::test {

using engine::Vector3;

// Everything a boss needs from outside itself, plus helpers that tell summoned creatures from the
// rest by their object name, "Minion".
class BossTest : public EnemyTest {
protected:
    void SetUp() override {
        // Has to come first: it creates the game component the next line subscribes to.
        EnemyTest::SetUp();
        gameComp->onStateChange.AddListener([this](Game::States s) { wins += s == Game::States::Win; });
        // A boss map of one step, where the player stays.
        auto* m = new engine::GameObject("Map", nullptr);
        // Kept inactive while its fields and step are filled in, so the map is switched on only
        // when complete.
        m->SetActive(false);
        map = m->AddComponent<Map>();
        map->isBoss = true;
        map->stepsParent = m;
        (new engine::GameObject("Step0", &m->transform()))->AddComponent<Step>();
        m->SetActive(true);
        gameComp->map = map;
        auto* bar = new engine::GameObject("HP", nullptr);
        frame = bar->AddComponent<ui::RectTransform>();
        blue = (new engine::GameObject("Blue", &bar->transform()))->AddComponent<ui::Image>();
        red = (new engine::GameObject("Red", &bar->transform()))->AddComponent<ui::Image>();
        // The name given here is what LivingMinions and KillMinions search for; changing it would
        // make the first count nothing and the second kill nothing.
        engine::Json minion{{"name", "Minion"}, {"components", engine::Json::array({engine::Json{{"type", "Enemy"}}})}};
        minionTemplate = engine::Template::Parse("Bosses/Minion", minion);
        // The quarter turn serves as a marker: the chandelier test checks that the blast keeps its
        // template's rotation.
        engine::Json blast{{"name", "Blast"}, {"rotation", {0, 90, 0}}};
        blastTemplate = engine::Template::Parse("Bosses/Blast", blast);
    }

    // Spawners are attached before the boss component, so they are already children when it is
    // added. B must offer the bar and explosion fields set below.
    template <class B>
    B* MakeBoss(engine::GameObject* o, int spawners) {
        for (int i = 0; i < spawners; ++i) {
            auto* s = (new engine::GameObject("Spawner", &o->transform()))->AddComponent<EnemySpawner>();
            s->_prefabsToSpawn = {minionTemplate};
        }
        B* boss = o->AddComponent<B>();
        boss->_rectHP = frame;
        boss->_barBlue = blue;
        boss->_barRed = red;
        boss->_fx_final_explosion = blastTemplate;
        return boss;
    }

    // Living creatures anywhere in the scene, the hanging candles aside.
    int LivingMinions() const {
        int n = 0;
        for (Enemy* e : engine::Runtime::Current().FindObjectsOfType<Enemy>())
            n += e->gameObject().name() == "Minion" && !e->IsDead();
        return n;
    }
    void KillMinions() {
        for (Enemy* e : engine::Runtime::Current().FindObjectsOfType<Enemy>())
            if (e->gameObject().name() == "Minion") e->ReceiveDamage(1e6f, DamageType::NEUTRAL);
    }
    // Looks only among the map's direct children, so finding the blast also shows it was placed in
    // the level. Returns null before the explosion.
    engine::GameObject* Blast() const {
        for (engine::Transform* c : map->transform().children())
            if (c->gameObject().name() == "Blast") return &c->gameObject();
        return nullptr;
    }

    Map* map = nullptr;
    ui::RectTransform* frame = nullptr;
    ui::Image* blue = nullptr;
    ui::Image* red = nullptr;
    engine::TemplateRef minionTemplate, blastTemplate;
    // Counts each change to the Win state, so a win reported twice would show as 2.
    int wins = 0;
};

// A chandelier hanging `candles` frozen candles (each with an agent, as the real ones).
class ChandelierTest : public BossTest {
protected:
    // Candles go in before the boss, as its hit points are their number. They stand one unit apart
    // from x = -2, so five of them span -2 to 2.
    BossChandelier* MakeChandelier(int candles) {
        auto* o = new engine::GameObject("Chandelier", nullptr);
        o->transform().SetPosition({0, 6, 20});
        for (int i = 0; i < candles; ++i) {
            auto* c = new engine::GameObject("Candle", &o->transform());
            c->transform().SetPosition({static_cast<float>(i) - 2, 5, 20});
            c->AddComponent<engine::BoxCollider>();
            c->AddComponent<engine::Rigidbody>();
            c->AddComponent<engine::NavMeshAgent>();
            hanging.push_back(c->AddComponent<Enemy>());
        }
        return MakeBoss<BossChandelier>(o, 2);
    }
    // Non-owning pointers in creation order; the tests still use them after a candle has died.
    std::vector<Enemy*> hanging;
};

TEST_F(ChandelierTest, EachCandleIsAHitPointAndTheBarsFollow) {
    BossChandelier* boss = MakeChandelier(5);
    rt.Tick();
    Play();
    EXPECT_EQ(boss->maxHp(), 5);
    EXPECT_EQ(boss->hp(), 5);
    // Play has begun, yet the hanging candles must not walk, so their agents stay off.
    for (Enemy* c : hanging) EXPECT_FALSE(c->agent()->enabled());

    hanging[0]->ReceiveDamage(1e6f, DamageType::NEUTRAL);
    EXPECT_EQ(boss->hp(), 4);
    // Four of five candles left: 4 / 5 = 0.8, shown on the blue bar at once.
    EXPECT_FLOAT_EQ(blue->fillAmount(), 0.8f);
    EXPECT_FALSE(hanging[0]->IsInPhysMode());  // frozen: it stays on its arm
    // The red bar trails: still full 0.9 s after the hit, on its way down at 1.25 s, and level
    // with the blue one at 1.55 s.
    rt.RunFor(0.9);
    EXPECT_FLOAT_EQ(red->fillAmount(), 1.0f);
    rt.RunFor(0.35);
    EXPECT_GT(red->fillAmount(), 0.8f);
    EXPECT_LT(red->fillAmount(), 1.0f);
    rt.RunFor(0.3);
    EXPECT_FLOAT_EQ(red->fillAmount(), 0.8f);
    EXPECT_TRUE(boss->isAlive());
}

// Brackets each moment between two checks. Waves are seen by 3.1 s and 11.1 s of play but not at
// 2.9 s or 10.9 s; after the last candle the blast comes between 0.95 s and 1.05 s.
TEST_F(ChandelierTest, WavesComeEveryEightSecondsAndTheLastCandleWinsOnce) {
    BossChandelier* boss = MakeChandelier(2);
    rt.Tick();
    Play();
    rt.RunFor(2.9);
    EXPECT_EQ(LivingMinions(), 0);
    rt.RunFor(0.2);
    EXPECT_EQ(LivingMinions(), 2);  // one per spawner, 3 s into play
    rt.RunFor(7.8);
    EXPECT_EQ(LivingMinions(), 2);
    rt.RunFor(0.2);
    EXPECT_EQ(LivingMinions(), 4);

    for (Enemy* c : hanging) c->ReceiveDamage(1e6f, DamageType::NEUTRAL);
    hanging[1]->ReceiveDamage(1e6f, DamageType::NEUTRAL);  // an already dead candle counts nothing
    EXPECT_EQ(boss->hp(), 0);
    rt.RunFor(0.95);
    EXPECT_EQ(Blast(), nullptr);
    EXPECT_EQ(LivingMinions(), 4);
    rt.RunFor(0.1);
    ASSERT_NE(Blast(), nullptr);
    EXPECT_EQ(Blast()->transform().position(), (Vector3{0, 6, 20}));
    EXPECT_NEAR(Blast()->transform().eulerAngles().y, 90, 1e-3);
    EXPECT_FALSE(boss->isAlive());
    // The death clears both waves without the test killing them.
    EXPECT_EQ(LivingMinions(), 0);
    rt.RunFor(0.4);
    // 1.45 s after the last candle the win is still pending; it must be there by 2.05 s, with the
    // boss shrunk to nothing.
    EXPECT_EQ(wins, 0);
    rt.RunFor(0.6);
    EXPECT_EQ(boss->transform().localScale(), Vector3::zero());
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(gameComp->state(), Game::States::Win);
    // Longer than the eight seconds between waves, so a timer left running would show itself.
    rt.RunFor(10);  // no more waves, no second win
    EXPECT_EQ(LivingMinions(), 0);
    EXPECT_EQ(wins, 1);
}

// The furnace can be hurt while its door is vulnerable, so these tests move between waves and open
// doors.
class FurnaceBossTest : public BossTest {
protected:
    BossFurnace* MakeFurnace(int spawners = 2) {
        auto* o = new engine::GameObject("Furnace", nullptr);
        o->transform().SetPosition({0, 0, 20});
        door = o->AddComponent<FurnaceController>();
        door->_doorPivot = new engine::GameObject("Hinge", &o->transform());
        return MakeBoss<BossFurnace>(o, spawners);
    }
    // Lets a closing door shut, puts the wave out and waits for the door to open.
    void WipeWave() {
        // The first wait covers a door still swinging shut from a phase change. Killing the wave
        // opens it again, which the second wait covers.
        rt.RunFor(0.9);
        KillMinions();
        rt.RunFor(0.9);
        // An ASSERT in a helper leaves only the helper, so the calling test carries on after a
        // failure here.
        ASSERT_TRUE(door->IsVulnerable());
    }
    FurnaceController* door = nullptr;
};

TEST_F(FurnaceBossTest, ShutDoorIgnoresHitsAndAWipedWaveOpensIt) {
    BossFurnace* boss = MakeFurnace();
    rt.Tick();
    Play();
    EXPECT_EQ(boss->hp(), 2000);
    EXPECT_EQ(boss->remainingEnemies(), 2);
    EXPECT_EQ(LivingMinions(), 2);
    // The door is shut from the start of play, so the full 500 is ignored.
    boss->TakeDamage(500);
    rt.RunFrames(2);
    EXPECT_EQ(boss->hp(), 2000);
    EXPECT_EQ(frame->anchoredPosition(), (engine::Vector2{0, 0}));  // no shake either

    WipeWave();
    EXPECT_EQ(boss->remainingEnemies(), 0);
    boss->TakeDamage(100);
    EXPECT_EQ(boss->hp(), 1900);
    EXPECT_EQ(boss->remainingPhases(), 2);
    // 1900 of 2000 is 0.95, still above the first threshold, so the phase count stays at 2.
    EXPECT_FLOAT_EQ(blue->fillAmount(), 0.95f);

    // Left alone: 10 s after the wave was put out the door shuts on a new wave, same phase.
    rt.RunFor(8.9);
    // WipeWave already spent 0.9 s after the kill, which makes 9.8 s here and 10.1 s at the next
    // check.
    EXPECT_EQ(LivingMinions(), 0);
    rt.RunFor(0.3);
    EXPECT_EQ(LivingMinions(), 2);
    EXPECT_EQ(boss->remainingPhases(), 2);
    rt.RunFor(0.9);
    EXPECT_FALSE(door->IsVulnerable());
}

TEST_F(FurnaceBossTest, ThresholdsChangePhaseOncePerHitAndTheLastHitWinsOnce) {
    BossFurnace* boss = MakeFurnace();
    rt.Tick();
    Play();
    WipeWave();
    boss->TakeDamage(700);  // 65 %: past the first threshold
    EXPECT_EQ(boss->remainingPhases(), 1);
    EXPECT_EQ(LivingMinions(), 2);
    rt.RunFor(0.9);
    EXPECT_FALSE(door->IsVulnerable());
    boss->TakeDamage(700);
    // The second 700 met a shut door, so only the first counts: 2000 - 700 = 1300.
    EXPECT_EQ(boss->hp(), 1300);

    WipeWave();
    // 1300 - 1000 leaves 300 of 2000. One phase goes, and a last wave comes with it, which
    // WipeWave then clears.
    boss->TakeDamage(1000);  // 15 %: past the second threshold only
    EXPECT_EQ(boss->remainingPhases(), 0);
    WipeWave();
    // Leaves 50 hit points: low, but with no phase left to change.
    boss->TakeDamage(250);
    EXPECT_EQ(boss->remainingPhases(), 0);
    EXPECT_EQ(LivingMinions(), 0);  // no phase left, no wave
    boss->TakeDamage(9999);
    boss->TakeDamage(9999);  // repeated lethal hits: one death
    // The overshoot is cut at zero instead of going negative.
    EXPECT_EQ(boss->hp(), 0);
    rt.RunFor(1.05);
    EXPECT_FALSE(boss->isAlive());
    EXPECT_NE(Blast(), nullptr);
    rt.RunFor(1.1);
    EXPECT_EQ(wins, 1);
}

TEST_F(FurnaceBossTest, OneHitAcrossBothThresholdsIsOnePhaseChange) {
    BossFurnace* boss = MakeFurnace(1);
    rt.Tick();
    Play();
    WipeWave();
    // Leaves 500 of 2000, 25 %, below both thresholds, yet a single hit takes a single phase.
    boss->TakeDamage(1500);
    EXPECT_EQ(boss->remainingPhases(), 1);
    EXPECT_EQ(LivingMinions(), 1);
    boss->TakeDamage(10);  // the door is still swinging shut, so this one lands
    EXPECT_EQ(boss->remainingPhases(), 0);
    // Nobody killed the first wave, so the single spawner's second minion joins the first.
    EXPECT_EQ(LivingMinions(), 2);
}

TEST_F(FurnaceBossTest, AMinionLostOffTheLevelStillCountsDown) {
    BossFurnace* boss = MakeFurnace();
    rt.Tick();
    Play();
    std::vector<Enemy*> wave;
    // Collected before anything is destroyed; the furnace test has no other enemies in the scene,
    // so these two are the whole wave.
    for (Enemy* e : engine::Runtime::Current().FindObjectsOfType<Enemy>()) wave.push_back(e);
    ASSERT_EQ(wave.size(), 2u);
    // Removed without dying, as when falling out of the level. If only deaths were counted, one
    // enemy would remain and the door would stay shut for good.
    engine::Destroy(&wave[0]->gameObject());
    wave[1]->ReceiveDamage(1e6f, DamageType::NEUTRAL);
    rt.RunFor(0.9);
    EXPECT_EQ(boss->remainingEnemies(), 0);
    EXPECT_TRUE(door->IsVulnerable());
}

TEST_F(FurnaceBossTest, ADeadFurnaceSummonsNothing) {
    BossFurnace* boss = MakeFurnace();
    rt.Tick();
    Play();
    WipeWave();
    boss->TakeDamage(2000);  // the killing hit also crosses the thresholds: its wave is out when it dies
    rt.RunFor(1.05);
    ASSERT_FALSE(boss->isAlive());
    // Outlasts the ten seconds after which an open door would bring a new wave, so a pending
    // summons would be caught.
    rt.RunFor(12.0);
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(LivingMinions(), 0);
}

}  // namespace douse::test
