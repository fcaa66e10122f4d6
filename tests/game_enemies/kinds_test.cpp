/*
 * Special enemies and the spawner are covered here: a furnace that can be hurt only during part of
 * its door cycle, a spawner that scatters and clears enemies, and lighters that seek dead bodies
 * and revive them. Most checks depend on timing, so tests advance the simulation in small steps
 * and sample state between them. The lighter tests also need a walkable ground, which their own
 * fixture adds.
 */
#include "platform/navigation/NavMeshSurface.h"
#include "tests/game_enemies/EnemyFixture.h"

namespace douse::test {

using engine::Vector3;

TEST_F(EnemyTest, FurnaceIsVulnerableOnlyWhileItsDoorIsOpen) {
    auto* o = new engine::GameObject("Furnace", nullptr);
    o->transform().SetPosition({0, 0, 30});
    auto* pivot = new engine::GameObject("Hinge", &o->transform());
    auto* door = o->AddComponent<FurnaceController>();
    door->_doorPivot = pivot;
    auto* furnace = o->AddComponent<EnemyFurnace>();
    rt.Tick();
    Play();
    // Probe every 0.1 s with a hit of 1: life falls exactly while vulnerable.
    struct Window {
        float from, to;
        bool hurts;
    };
    // Gaps of 0.2 s around 3.8, 6.6 and 10.4 leave the changeovers unchecked, since the exact
    // frame of a switch is not part of the rule. A full cycle lasts about 6.6 s: shut from 0, open
    // from 3.8, shut again from 6.6.
    const Window windows[] = {{0.1f, 3.7f, false}, {3.9f, 6.5f, true}, {6.7f, 10.3f, false}, {10.5f, 12.0f, true}};
    float t = 0;
    while (t < 12.0f) {
        // Six frames at 60 per second make 0.1 s. The sum in t gathers rounding error, which the
        // 1e-3 slack on the window edges absorbs.
        rt.RunFrames(6);
        t += 0.1f;
        float before = furnace->_life;
        furnace->ReceiveDamage(1, DamageType::NEUTRAL);
        bool hurt = furnace->_life < before;
        for (const Window& w : windows) {
            if (t > w.from - 1e-3f && t < w.to + 1e-3f) {
                EXPECT_EQ(hurt, w.hurts) << "at " << t;
            }
        }
    }
    // Open is -90 degrees about the hinge's x axis; the door shuts again between cycles.
    EXPECT_NEAR(engine::Quaternion::Angle(pivot->transform().localRotation(), FurnaceController::OpenPose()), 0, 1.0f);
}

TEST_F(EnemyTest, ClosingADoorThatIsShutOpensItWithoutMotion) {
    auto* o = new engine::GameObject("Furnace", nullptr);
    auto* pivot = new engine::GameObject("Hinge", &o->transform());
    auto* door = o->AddComponent<FurnaceController>();
    door->_doorPivot = pivot;
    // Nothing has opened the door yet. At 0.4 s the hinge is still at its shut pose, and by 0.9 s
    // the door reports itself open and vulnerable.
    door->CloseDoor();
    rt.RunFor(0.4);
    EXPECT_NEAR(engine::Quaternion::Angle(pivot->transform().localRotation(), engine::Quaternion::identity()), 0, 1e-3);
    rt.RunFor(0.5);
    EXPECT_EQ(door->doorState, FurnaceController::DoorState::OPEN);
    EXPECT_TRUE(door->IsVulnerable());
}

TEST_F(EnemyTest, SpawnerFillsItsSquareAndClearsItsEnemies) {
    auto* sp = new engine::GameObject("Spawner", nullptr);
    sp->transform().SetPosition({10, 1, 20});
    auto* spawner = sp->AddComponent<EnemySpawner>();
    engine::Json candle{{"name", "Spawned"}, {"rotation", {0, 90, 0}}, {"components", engine::Json::array({engine::Json{{"type", "Enemy"}}})}};
    spawner->_prefabsToSpawn = {engine::Template::Parse("Enemies/Spawned", candle)};
    // Only index 0 exists, so an index past the end yields null rather than an enemy.
    EXPECT_EQ(spawner->Spawn(1), nullptr);
    Enemy* exact = spawner->Spawn(0);
    ASSERT_TRUE(exact);
    EXPECT_EQ(exact->transform().position(), (Vector3{10, 1, 20}));
    EXPECT_NEAR(exact->transform().eulerAngles().y, 90, 1e-3);
    // A spawned enemy starts at zero scale and has grown to full size by the check 0.6 s later.
    EXPECT_EQ(exact->transform().localScale(), Vector3::zero());
    spawner->_radiusSpawn = 2;
    for (int i = 0; i < 20; ++i) {
        Vector3 p = spawner->Spawn()->transform().position();
        // Each axis is limited separately, giving a square with x from 8 to 12 and z from 18 to
        // 22. A corner lies about 2.83 from the centre, so a distance check against 2 would be
        // wrong.
        EXPECT_LE(std::abs(p.x - 10), 2.0f);
        EXPECT_LE(std::abs(p.z - 20), 2.0f);
        EXPECT_FLOAT_EQ(p.y, 1);
    }
    rt.RunFor(0.6);
    EXPECT_EQ(exact->transform().localScale(), Vector3::one());
    EXPECT_EQ(exact->hisStep(), nullptr);
    int deaths = 0;
    exact->OnDeath.AddListener([&] { ++deaths; });
    // One of the 21 entries is destroyed behind the spawner's back, so ClearAll has to cope with
    // an entry whose enemy no longer exists.
    engine::Destroy(&spawner->_spawnedEnemies[3]->gameObject());
    rt.Tick();
    spawner->ClearAll();
    EXPECT_TRUE(exact->IsDead());
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(spawner->_spawnedEnemies.empty());
    // The list was emptied by the first call, so a second one must not report the same death
    // again.
    spawner->ClearAll();
    EXPECT_EQ(deaths, 1);
}

class LighterTest : public EnemyTest {
protected:
    void SetUp() override {
        EnemyTest::SetUp();
        auto* ground = new engine::GameObject("Ground", nullptr);
        ground->transform().SetPosition({0, -0.25f, 20});
        // Half the 0.5 height above a centre at -0.25 puts the top surface at y = 0, where the
        // tests place their bodies and lighters.
        ground->AddComponent<engine::BoxCollider>()->SetSize({30, 0.5f, 30});
        ground->AddComponent<engine::NavMeshSurface>();
    }
    Enemy* Body(Vector3 pos) {
        Enemy* e = MakeEnemy(pos);
        return e;
    }
    EnemyLighter* Lighter(Vector3 pos) {
        auto* o = new engine::GameObject("Lighter", nullptr);
        o->transform().SetPosition(pos);
        o->AddComponent<engine::BoxCollider>()->SetCenter({0, 0.5f, 0});
        o->AddComponent<engine::Rigidbody>();
        // Enemy looks for its agent when it is created, so the agent goes onto the object before
        // the enemy component here too.
        o->AddComponent<engine::NavMeshAgent>();
        return o->AddComponent<EnemyLighter>();
    }
};

TEST_F(LighterTest, MarksEveryDeadBodyInRangeAndWalksToTheLastOne) {
    Enemy* a = Body({-3, 0, 25});
    Enemy* b = Body({3, 0, 25});
    // Both lighters are about 4.24 units from each body, so distance favours neither and the
    // outcome depends only on which one searches first.
    EnemyLighter* lighter = Lighter({0, 0, 22});
    EnemyLighter* other = Lighter({0, 0, 28});
    rt.Tick();
    a->ReceiveDamage(1000, DamageType::NEUTRAL);
    b->ReceiveDamage(1000, DamageType::NEUTRAL);
    rt.RunFrames(3);
    EXPECT_TRUE(a->IsTargetedToBeRevived());
    EXPECT_TRUE(b->IsTargetedToBeRevived());
    ASSERT_TRUE(lighter->_targetedToHeal || other->_targetedToHeal);
    // Whichever lighter searched first took both bodies; the other found nothing left.
    EXPECT_TRUE(!lighter->_targetedToHeal || !other->_targetedToHeal);
}

TEST_F(LighterTest, SparksThreeTimesThenRevivesTheBodiesAround) {
    Enemy* a = Body({1.5f, 0, 22});
    EnemyLighter* lighter = Lighter({0, 0, 22});
    rt.Tick();
    Play();
    a->ReceiveDamage(1000, DamageType::NEUTRAL);
    // Taken out of physics mode, the dead body does not slide away from the lighter or drain once
    // it is revived.
    a->SetPhysicMode(false);
    rt.RunFrames(2);
    ASSERT_EQ(lighter->_targetedToHeal.get(), a);
    EXPECT_TRUE(lighter->_isDoingSparks);
    // One spark per 0.5 s pass; the third starts the burst, not the fourth.
    int sparks = lighter->_sparksFired;
    for (int pass = 0; pass < 6 && a->IsDead(); ++pass) {
        const int before = lighter->_sparksFired;
        rt.RunFor(0.5);
        // The pass in which the body revives counts as one spark instead of using the counter's
        // difference, so the total does not depend on the counter's value after the burst. Six
        // passes, or 3 s, bound the wait.
        sparks += a->IsDead() ? lighter->_sparksFired - before : 1;
    }
    EXPECT_EQ(sparks, 3);
    EXPECT_FALSE(a->IsDead());
    EXPECT_TRUE(lighter->_isOnFire);
    EXPECT_EQ(lighter->_targetedToHeal.get(), nullptr);
    EXPECT_TRUE(a->IsTargetedToBeRevived()) << "a body revived by a burst keeps its mark";
}

}  // namespace douse::test
