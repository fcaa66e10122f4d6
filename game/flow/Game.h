// Game: the flow controller.  Holds the state (None, Home, Playing, Lose, Win), raises
// onStateChange on every change before its own work, switches the menus, builds the
// level's map, reports each level's start and end to the services manager, and
// advances the stored progress after a win.
#pragma once

#include "game/flow/AMenu.h"
#include "game/flow/QVBehaviour.h"
#include "platform/engine/Event.h"

namespace douse {

class Map;

class Game : public QVBehaviour {
public:
    enum class States { None = 0, Home = 1, Playing = 2, Lose = 3, Win = 4 };

    States state() const { return _state; }
    // The transition: ignored when v is the current state.
    void SetState(States v);

    // Listeners run in subscription order, before the transition's own work; a listener
    // whose owner object is destroyed is skipped.
    engine::Event<States> onStateChange;

    engine::Handle<AMenu> menuHome;
    engine::Handle<AMenu> menuGame;
    engine::Handle<AMenu> menuLose;
    engine::Handle<AMenu> menuWin;
    engine::Handle<AMenu> menuCustomize;
    // The unlock table in use and a second one removed at the first frame.
    engine::Handle<engine::Component> _order1;
    engine::Handle<engine::Component> _order2;
    // The level currently built.
    engine::Handle<Map> map;

    engine::Component* FeaturesUnlock() const { return _order1.get(); }

    static constexpr bool AB_MapsReordered() { return false; }
    static constexpr bool AB_Boss() { return true; }
    static constexpr bool AB_Difficulty() { return false; }
    static constexpr bool AB_DifficultyHard() { return false; }
    static constexpr bool AB_PowerReorder() { return false; }

    // Replaces the current level with a fresh copy of the map chosen by the selection.
    void Reset();
    // End a level that is being played; ignored in any other state.
    void Win();
    void Lose();

    // False when the scene's content is broken and the game refused to start it.
    bool started() const { return started_; }

protected:
    void Start() override;
    void OnApplicationQuit() override;

private:
    void HideAllMenus();
    void PlayEffect(const char* soundName);

    States _state = States::None;
    bool started_ = false;
};

const char* ToString(Game::States s);

}  // namespace douse
