// A playable level end to end: the candles wake when the character lands, walk at it on
// the navigation mesh, and a beam held on them puts them out step after step.
#include <gtest/gtest.h>

#include "game/enemies/Enemies.h"
#include "game/flow/Flow.h"
#include "game/player/Player.h"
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
        // As on the rig: the body that jumps is the player's own object.
        auto* p = new engine::GameObject("Player", nullptr);
        Player* player = p->AddComponent<Player>();
        body = p->AddComponent<Character>();
        player->SetCharacter(body);
        QVBehaviour::GAME = game;
        QVBehaviour::PLAYER = player;
    }
    void TearDown() override { Step::enemyHooks() = {}; }

    Map* BuildLevel1() {
        engine::TemplateRef level = engine::Resources::LoadTemplate("Maps/Playable/Level1");
        if (!level || level->errorCount() != 0) return nullptr;
        Map* map = level->Instantiate(&game->transform())->GetComponent<Map>();
        game->map = map;
        return map;
    }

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
    Map* map = BuildLevel1();
    ASSERT_TRUE(map);
    engine::GameObject* beamObj = engine::Resources::LoadTemplate("Projections/FlushBeam")->Instantiate();
    beamObj->SetActive(false);
    rt.Tick();
    ASSERT_EQ(map->steps.size(), 4u);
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

// The candles of a step wait until the character lands there; then one left alone
// walks up to the character and the level is lost on that step, not only on the first.
TEST_F(LevelTest, LaterStepsWaitForTheCharacterAndCanStillLoseTheLevel) {
    Map* map = BuildLevel1();
    ASSERT_TRUE(map);
    rt.Tick();
    ASSERT_EQ(map->steps.size(), 4u);
    Step* second = map->steps[1].get();
    ASSERT_EQ(second->enemies.size(), 1u);
    engine::Handle<Enemy> waiting(second->enemies[0].get());
    const Vector3 placed = waiting->transform().position();
    game->SetState(Game::States::Playing);
    rt.RunFor(6.0);
    EXPECT_LT(Vector3::Distance(waiting->transform().position(), placed), 0.05f);

    // Clear the first step; the character jumps on to the second 1 s later, for 2 s.
    map->steps[0]->enemies[0]->ReceiveDamage(1000, DamageType::NEUTRAL);
    rt.RunFor(3.2);
    ASSERT_EQ(map->actualStep, 1);
    EXPECT_LT(Vector3::Distance(body->transform().position(), second->transform().position()), 0.01f);
    rt.RunFor(2.0);
    EXPECT_GT(Vector3::Distance(waiting->transform().position(), placed), 1.0f);
    for (int frame = 0; frame < 60 * 30 && game->state() == Game::States::Playing; ++frame) rt.Tick();
    EXPECT_EQ(game->state(), Game::States::Lose);
    ASSERT_TRUE(waiting);
    EXPECT_LT(Vector3::Distance(waiting->transform().position(), body->transform().position()), 5.0f);
}

// Switched on, the geyser manager of the game scene raises geysers on level 1's mesh,
// ahead of the player and under the candle, and they put it out; switched off, none.
TEST_F(LevelTest, GeysersOnTheMeshPutTheFirstCandleOut) {
    Map* map = BuildLevel1();
    ASSERT_TRUE(map);
    auto* manager = (new engine::GameObject("Geysers", nullptr))->AddComponent<GeysirManager>();
    manager->_prefabGeysir = engine::Resources::LoadTemplate("Projections/Geysir");
    rt.Tick();
    engine::Handle<Enemy> candle(map->steps[0]->enemies[0].get());
    game->SetState(Game::States::Playing);
    auto geysers = [&] {
        int n = 0;
        for (engine::Transform* c : map->transform().children()) n += c->gameObject().name() == "Geysir";
        return n;
    };
    rt.RunFor(2.1);
    EXPECT_EQ(geysers(), 0);
    manager->SetGeysirBonus(true);
    for (int frame = 0; frame < 60 * 10 && candle && !candle->IsDead(); ++frame) rt.Tick();
    EXPECT_TRUE(!candle || candle->IsDead());
    EXPECT_GE(geysers(), 1);
    EXPECT_EQ(log.Count("error"), 0);
}

// A geyser spot on the second step rests while the player is on the first, erupts
// its first delay after its step becomes the current one, then once every period.
TEST_F(LevelTest, AGeyserSpotEruptsOnlyWhileItsStepIsTheCurrentOne) {
    Map* map = BuildLevel1();
    ASSERT_TRUE(map);
    engine::TemplateRef spotTemplate = engine::Resources::LoadTemplate("Props/GeysirSpot");
    ASSERT_TRUE(spotTemplate);
    engine::GameObject* spotObject = spotTemplate->Instantiate(&map->steps[1]->transform());
    auto* spot = spotObject->GetComponent<GeysirSpot>();
    ASSERT_TRUE(spot);
    spot->_period = 2.0f;
    spot->_firstDelay = 3.0f;
    rt.Tick();
    auto geysers = [&] {
        int n = 0;
        for (engine::Transform* c : map->transform().children()) n += c->gameObject().name() == "Geysir";
        return n;
    };
    game->SetState(Game::States::Playing);
    rt.RunFor(6.0);
    EXPECT_EQ(geysers(), 0);
    // The first step cleared: the second is current at once (the player lands on it 3 s
    // later) and its clock runs.
    map->steps[0]->enemies[0]->ReceiveDamage(1000, DamageType::NEUTRAL);
    rt.RunFor(2.9);
    ASSERT_EQ(map->actualStep, 1);
    EXPECT_EQ(geysers(), 0);
    rt.RunFor(0.2);
    EXPECT_EQ(geysers(), 1);
    rt.RunFor(2.0);
    EXPECT_EQ(geysers(), 2);
    game->SetState(Game::States::Lose);
    rt.RunFor(4.0);
    EXPECT_EQ(geysers(), 1);  // the first is gone after its 5 s; no new one outside play
}

}  // namespace douse::test
