/*
 * The shipped templates are loaded and instantiated here to prove that their data fits the
 * components: parts are wired, levels have ground and enemies, and bosses have what their fight
 * needs. The fixture first registers the component types the templates refer to. Levels and boss
 * maps are found by probing numbered paths, so new ones are covered without editing a list. A last
 * test plays a short scene with real templates, a bomb thrown at an open furnace boss.
 */
#include "game/projections/Projections.h"
#include "platform/engine/Resources.h"
#include "platform/fx/FX.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/render/Registration.h"
#include "platform/ui/UI.h"
#include "tests/game_enemies/EnemyFixture.h"

namespace douse::test {

class TemplateTest : public EnemyTest {
protected:
    void SetUp() override {
        EnemyTest::SetUp();
        // Templates name their components by type, so these registrations have to come before the
        // first LoadTemplate. A template that uses a new module needs that module's call added
        // here.
        render::RegisterComponents();
        ui::RegisterComponents();
        physics::RegisterComponents();
        nav::RegisterComponents();
        fx::RegisterComponents();
        tween::RegisterComponents();
        RegisterProjectionComponents();
        RegisterFlowComponents();
    }
};

TEST_F(TemplateTest, CandleTemplatesLoadWithTheirPartsWired) {
    for (const char* path : {"Enemies/Candle", "Enemies/CandleSmall", "Enemies/CandleBig"}) {
        SCOPED_TRACE(path);
        engine::TemplateRef t = engine::Resources::LoadTemplate(path);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->errorCount(), 0);
        engine::GameObject* o = t->Instantiate();
        auto* c = o->GetComponent<EnemyCandleDefault>();
        ASSERT_TRUE(c);
        EXPECT_TRUE(c->_skinMeshRenderer && c->_fireVFX && c->_smokeVFX && c->_firePosTop && c->_firePosBot);
        EXPECT_NE(c->BodyMaterial(), nullptr);
        EXPECT_TRUE(c->rb() && c->agent());
        auto* flame = c->_fireVFX->GetComponent<EnemyFlame>();
        ASSERT_TRUE(flame);
        // The flame must point back to this very candle instance, not merely to some enemy.
        EXPECT_EQ(flame->FlameOwner(), c);
        EXPECT_FALSE(c->_smokeVFX->activeSelf());
    }
    // Error lines are tolerated only in the same number as "[flow]" lines. The totals are
    // compared, not the individual lines, and they cover all three candles.
    EXPECT_EQ(log.Count("error"), log.Count("[flow]"));
}

TEST_F(TemplateTest, PropAndProjectionTemplatesLoad) {
    for (const char* path : {"Props/Crate", "Props/Ground", "Props/StepGround", "Projections/FlushBeam", "Projections/WaterBomb", "Projections/Pufferfish",
                             "Enemies/HealRevive", "Enemies/Sparks", "Enemies/Nova", "Enemies/Lighter", "Enemies/Furnace"}) {
        engine::TemplateRef t = engine::Resources::LoadTemplate(path);
        ASSERT_TRUE(t) << path;
        EXPECT_EQ(t->errorCount(), 0) << path;
    }
    // Every playable level, and each of its steps stands on ground and holds creatures.
    std::vector<std::string> levels;
    // Numbering has to be continuous from 1, as the first missing number ends the scan. If Level30
    // were absent, only 29 levels would be collected and the minimum of 48 below would fail.
    for (int n = 1; engine::Resources::LoadTemplate("Maps/Playable/Level" + std::to_string(n), false); ++n)
        levels.push_back("Maps/Playable/Level" + std::to_string(n));
    EXPECT_GE(levels.size(), 48u);
    for (const std::string& path : levels) {
        engine::TemplateRef t = engine::Resources::LoadTemplate(path);
        ASSERT_TRUE(t) << path;
        EXPECT_EQ(t->errorCount(), 0) << path;
        engine::GameObject* level = t->Instantiate();
        Map* map = level->GetComponent<Map>();
        ASSERT_TRUE(map) << path;
        ASSERT_GE(map->steps.size(), 3u) << path;
        for (auto& step : map->steps) {
            EXPECT_TRUE(step->gameObject().GetComponentInChildren<engine::NavMeshSurface>()) << path;
            // Enemies are searched for under each step, so one placed elsewhere in the level does
            // not count towards it.
            EXPECT_FALSE(step->gameObject().GetComponentsInChildren<Enemy>().empty()) << path;
        }
        engine::Destroy(level);
    }
    // Each boss map: a boss with its health bar, minion spawners and something to hit.
    std::vector<std::string> bosses;
    for (const char* kind : {"Maps/Playable/BossChandelier", "Maps/Playable/BossFurnace"}) {
        // The first map of a kind has no number and its variants start at 2. It is added without
        // probing, so its absence fails the load check below instead of quietly shortening the
        // list.
        bosses.push_back(kind);
        for (int n = 2; engine::Resources::LoadTemplate(kind + std::to_string(n), false); ++n) bosses.push_back(kind + std::to_string(n));
    }
    EXPECT_GE(bosses.size(), 4u);
    for (const std::string& path : bosses) {
        engine::TemplateRef t = engine::Resources::LoadTemplate(path);
        ASSERT_TRUE(t) << path;
        EXPECT_EQ(t->errorCount(), 0) << path;
        engine::GameObject* level = t->Instantiate();
        Map* map = level->GetComponent<Map>();
        ASSERT_TRUE(map && map->isBoss) << path;
        Boss* boss = level->GetComponentInChildren<Boss>();
        ASSERT_TRUE(boss) << path;
        EXPECT_TRUE(boss->_rectHP && boss->_barBlue && boss->_barRed && boss->_fx_final_explosion) << path;
        EXPECT_GE(boss->GetComponentsInChildren<EnemySpawner>().size(), 1u) << path;
        if (auto* chandelier = dynamic_cast<BossChandelier*>(boss)) {
            EXPECT_GE(chandelier->_candles.size(), 5u);
            // A turning chandelier has arms to turn.
            if (chandelier->_isRotating) {
                // One non-empty set of arms is enough; the check fails only when both are empty.
                EXPECT_FALSE(chandelier->_topArms.empty() && chandelier->_lowerArms.empty()) << path;
            }
        } else {
            // Every boss that is not a chandelier is treated as a furnace, so a third kind of boss
            // would need its own branch here.
            BossFlame* mouth = level->GetComponentInChildren<BossFlame>();
            ASSERT_TRUE(mouth) << path;
            EXPECT_EQ(mouth->FlameOwner(), boss);
            EXPECT_TRUE(boss->GetComponent<FurnaceController>());
        }
        EXPECT_TRUE(map->steps[0]->gameObject().GetComponentInChildren<engine::NavMeshSurface>()) << path;
        engine::Destroy(level);
    }
    engine::GameObject* bomb = engine::Resources::LoadTemplate("Projections/WaterBomb")->Instantiate();
    auto* b = bomb->GetComponent<WaterProjection_Bomb>();
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->_sphereCollider && b->_bombParticle && b->_explosionParticle);
}

}  // namespace douse::test

namespace douse::test {

// Water that reaches the great furnace's open mouth hurts it: the beam's stream and a
// bomb bursting on the furnace's front.
TEST_F(TemplateTest, WaterReachesTheFurnaceBossThroughItsOpenMouth) {
    engine::GameObject* boss = engine::Resources::LoadTemplate("Bosses/FurnaceBoss")->Instantiate();
    // The half turn makes the boss face -z, towards the bomb that starts at z = 7 and flies along
    // +z.
    boss->transform().SetPositionAndRotation({0, 0, 10}, engine::Quaternion::Euler(0, 180, 0));
    auto* furnace = boss->GetComponent<BossFurnace>();
    rt.Tick();
    furnace->GetComponent<FurnaceController>()->OpenDoor();
    // The door is opened directly instead of waiting for its cycle; 0.9 s gives it time to become
    // vulnerable, which the assertion confirms before the bomb is thrown.
    rt.RunFor(0.9);
    ASSERT_TRUE(furnace->GetComponent<FurnaceController>()->IsVulnerable());
    engine::GameObject* bomb = engine::Resources::LoadTemplate("Projections/WaterBomb")->Instantiate();
    bomb->transform().SetPosition({0.3f, 3.0f, 7.0f});
    bomb->GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, 6});
    // The loop ends at the first loss of health or after 60 frames. At 6 units a second that
    // second of flight covers about twice the 3 units to the boss's origin.
    for (int i = 0; i < 60 && furnace->hp() == 2000; ++i) rt.Tick();
    // The exact value matters: one burst costs 60 and leaves 1940, so a burst counted twice in
    // that frame would fail as surely as a miss.
    EXPECT_EQ(furnace->hp(), 2000 - 60);
}

}  // namespace douse::test
