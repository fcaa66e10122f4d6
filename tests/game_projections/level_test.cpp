// A playable level end to end: the candles wake when the character lands, walk at it on
// the navigation mesh, and a beam held on them puts them out step after step.
#include <gtest/gtest.h>

#include "game/enemies/Enemies.h"
#include "game/flow/Flow.h"
#include "game/projections/Projections.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/fx/FX.h"
#include "platform/navigation/NavMesh.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Registration.h"
#include "platform/tween/TweenAnimation.h"

namespace douse::test {

using engine::Vector3;

class LevelTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Random::InitState(5);
        render::RegisterComponents();
        physics::RegisterComponents();
        nav::RegisterComponents();
        fx::RegisterComponents();
        tween::RegisterComponents();
        RegisterFlowComponents();
        RegisterEnemyComponents();
        RegisterProjectionComponents();
        auto* g = new engine::GameObject("Game", nullptr);
        game = g->AddComponent<Game>();
        auto* p = new engine::GameObject("Player", nullptr);
        Player* player = p->AddComponent<Player>();
        body = (new engine::GameObject("Body", &p->transform()))->AddComponent<Character>();
        player->SetCharacter(body);
        QVBehaviour::GAME = game;
        QVBehaviour::PLAYER = player;
    }
    void TearDown() override { Step::enemyHooks() = {}; }

    Enemy* FirstLiving(Step* s) {
        for (auto& h : s->enemies)
            if (Enemy* e = h.get(); e && !e->IsDead()) return e;
        return nullptr;
    }

    engine::Runtime rt;
    engine::LogCapture log;
    Game* game = nullptr;
    Character* body = nullptr;
};

TEST_F(LevelTest, CandlesWalkAtTheCharacterAndTheBeamClearsTheLevel) {
    engine::TemplateRef level = engine::Resources::LoadTemplate("Maps/Playable/Level1");
    ASSERT_TRUE(level);
    ASSERT_EQ(level->errorCount(), 0);
    Map* map = level->Instantiate(&game->transform())->GetComponent<Map>();
    game->map = map;
    engine::GameObject* beamObj = engine::Resources::LoadTemplate("Projections/FlushBeam")->Instantiate();
    beamObj->SetActive(false);
    rt.Tick();
    ASSERT_EQ(map->steps.size(), 3u);
    Step* first = map->steps[0].get();
    ASSERT_EQ(first->enemies.size(), 1u);
    Enemy* candle = first->enemies[0].get();
    game->SetState(Game::States::Playing);
    // The jump onto the first step lasts 2 s; then the candle walks at the character.
    rt.RunFor(2.1);
    float start = Vector3::Distance(candle->transform().position(), body->transform().position());
    rt.RunFor(1.5);
    float later = Vector3::Distance(candle->transform().position(), body->transform().position());
    EXPECT_LT(later, start - 1.0f);

    int killed = 0;
    for (int frame = 0; frame < 60 * 120 && game->state() == Game::States::Playing; ++frame) {
        Step* s = map->currentStep();
        Enemy* target = s ? FirstLiving(s) : nullptr;
        if (target && !s->jumping()) {
            Vector3 from = body->transform().position() + Vector3{0, 1.0f, 0};
            Vector3 to = target->transform().position() + Vector3{0, 0.6f, 0};
            beamObj->transform().SetPositionAndRotation(from, engine::Quaternion::LookRotation(to - from));
            beamObj->SetActive(true);
        } else {
            beamObj->SetActive(false);
        }
        engine::Handle<Enemy> watched(target);
        bool wasAlive = target && !target->IsDead();
        rt.Tick();
        if (wasAlive && watched && watched->IsDead()) ++killed;
    }
    EXPECT_EQ(game->state(), Game::States::Win);
    EXPECT_GE(killed, 1);
}

}  // namespace douse::test
