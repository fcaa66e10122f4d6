// Shared set-up of the bonus tests: the real game scene on a fresh runtime with a fixed
// seed and preferences in memory, reached its home screen.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/Startup.h"
#include "game/bonuses/Bonuses.h"
#include "game/flow/Flow.h"
#include "game/player/Player.h"
#include "game/ui/Menus.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/sdk/ads/AdMediation.h"
#include "platform/ui/UI.h"

namespace douse::test {

class BonusTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Prefs::DeleteAll();
    }

    // A new run of the game on the stored progress (level `level` when given).
    void Boot(int level = 0) {
        if (level > 0) engine::Prefs::SetInt("LEVEL1", level);
        rt.reset();
        engine::Random::InitState(7);
        rt = std::make_unique<engine::Runtime>();
        ASSERT_TRUE(StartGame(*rt));
        ASSERT_TRUE(RunUntil([this] { return game() && game()->state() == Game::States::Home; }, 600));
    }

    bool RunUntil(const std::function<bool()>& pred, int limit = 3600) {
        for (int i = 0; i < limit; ++i) {
            if (pred()) return true;
            rt->Tick();
        }
        return pred();
    }
    void Frames(int n) { rt->RunFrames(n); }
    // A finger down and up on the middle of an element, a frame each, as a player taps.
    void Tap(engine::Component* c) {
        engine::Vector2 at = c->GetComponent<ui::RectTransform>()->worldRect().center();
        ui::EventSystem& events = rt->Service<ui::EventSystem>();
        events.Inject({0, at, ui::PointerInput::Phase::Began});
        rt->Tick();
        events.Inject({0, at, ui::PointerInput::Phase::Ended});
        rt->Tick();
    }

    Game* game() const { return QVBehaviour::GAME.get(); }
    Player* player() const { return QVBehaviour::PLAYER.get(); }
    MenuHome* home() const { return dynamic_cast<MenuHome*>(game()->menuHome.get()); }
    MenuGame* inGame() const { return dynamic_cast<MenuGame*>(game()->menuGame.get()); }
    BMReward* offer() const { return dynamic_cast<BMReward*>(home()->bonusMenu()); }
    Bonus* Find(const std::string& key) const {
        for (const auto& b : BonusModule::Instance()->bonuses)
            if (b && b->key == key) return b.get();
        return nullptr;
    }
    // A played game, from its start to a loss.
    void PlayOneGame() {
        game()->SetState(Game::States::Playing);
        game()->Lose();
    }

    std::unique_ptr<engine::Runtime> rt;
};

}  // namespace douse::test
