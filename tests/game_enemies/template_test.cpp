#include "game/projections/Projections.h"
#include "platform/engine/Resources.h"
#include "platform/fx/FX.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/render/Registration.h"
#include "tests/game_enemies/EnemyFixture.h"

namespace douse::test {

class TemplateTest : public EnemyTest {
protected:
    void SetUp() override {
        EnemyTest::SetUp();
        render::RegisterComponents();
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
        EXPECT_EQ(flame->FlameOwner(), c);
        EXPECT_FALSE(c->_smokeVFX->activeSelf());
    }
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
    std::vector<std::string> levels{"Maps/Playable/BossStandIn1", "Maps/Playable/BossStandIn2"};
    for (int n = 1; n <= 13; ++n) levels.push_back("Maps/Playable/Level" + std::to_string(n));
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
            EXPECT_FALSE(step->gameObject().GetComponentsInChildren<Enemy>().empty()) << path;
        }
        engine::Destroy(level);
    }
    engine::GameObject* bomb = engine::Resources::LoadTemplate("Projections/WaterBomb")->Instantiate();
    auto* b = bomb->GetComponent<WaterProjection_Bomb>();
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->_sphereCollider && b->_bombParticle && b->_explosionParticle);
}

}  // namespace douse::test
