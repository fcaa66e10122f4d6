// Shared set-up of the enemy tests: a headless runtime with a fixed seed, a game, a
// player standing at the origin (its own object is the body that jumps), and enemies
// built in code.
#pragma once

#include <gtest/gtest.h>

#include "game/enemies/Enemies.h"
#include "game/flow/Flow.h"
#include "game/player/Player.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

namespace douse::test {

class EnemyTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Random::InitState(4242);
        RegisterEnemyComponents();
        auto* g = new engine::GameObject("Game", nullptr);
        gameComp = g->AddComponent<Game>();
        auto* p = new engine::GameObject("Player", nullptr);
        playerComp = p->AddComponent<Player>();
        playerComp->SetCharacter(p->AddComponent<Character>());
        QVBehaviour::GAME = gameComp;
        QVBehaviour::PLAYER = playerComp;
    }
    void TearDown() override { Step::enemyHooks() = {}; }

    void Play() { gameComp->SetState(Game::States::Playing); }

    // A ground box under y = 0 so that pushed bodies come to rest.
    void AddGround() {
        auto* g = new engine::GameObject("Ground", nullptr);
        g->transform().SetPosition({0, -0.5f, 0});
        g->AddComponent<engine::BoxCollider>()->SetSize({100, 1, 100});
    }

    // An enemy of kind T at `pos`, optionally with a body and a box shape.
    template <class T = Enemy>
    T* MakeEnemy(engine::Vector3 pos, bool withBody = true, engine::Transform* parent = nullptr) {
        auto* o = new engine::GameObject("Enemy", parent);
        o->transform().SetPosition(pos);
        if (withBody) {
            o->AddComponent<engine::BoxCollider>()->SetCenter({0, 0.5f, 0});
            auto* rb = o->AddComponent<engine::Rigidbody>();
            rb->SetDrag(2);
            rb->SetFreezeRotation(true);
        }
        return o->AddComponent<T>();
    }

    engine::Runtime rt;
    engine::LogCapture log;
    Game* gameComp = nullptr;
    Player* playerComp = nullptr;
};

}  // namespace douse::test
