/*
 * Drives a session through home, play and its outcome. SetState is the one place where a
 * transition takes effect: it tells listeners, reports to the QVManager, swaps menus and updates
 * progress. Entering Home also rebuilds the map, so the level on screen is made there and not when
 * play begins. Win and Lose are the guarded ways out of Playing.
 */
#include "game/flow/Game.h"

#include "platform/engine/Saturating.h"

#include "game/flow/DataManager.h"
#include "game/flow/Map.h"
#include "game/flow/ResourcesManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "services/QVManager.h"
#include "services/SoundManager.h"

namespace douse {

const char* ToString(Game::States s) {
    switch (s) {
        case Game::States::None: return "None";
        case Game::States::Home: return "Home";
        case Game::States::Playing: return "Playing";
        case Game::States::Lose: return "Lose";
        case Game::States::Win: return "Win";
    }
    return "?";
}

// Both early returns leave started_ untouched and never enter Home, so no menu is shown and no map
// is built.
void Game::Start() {
    ResourcesManager* selection = resourcesManager();
    if (!selection || !dataManager()) {
        engine::Log::Error("[flow] the game does not start: the scene needs a ResourcesManager and a DataManager");
        return;
    }
    if (!selection->contentValid()) {
        engine::Log::Error("[flow] the game does not start: the level content is broken (see the errors above)");
        return;
    }
    started_ = true;
    // Entering Home builds the first map, and only after that is _order1 enabled and _order2
    // destroyed.
    if (Game* g = game()) g->SetState(States::Home);
    if (engine::Component* order = _order1.get()) order->SetEnabled(true);
    if (engine::Component* order = _order2.get()) engine::Destroy(order);
}

void Game::OnApplicationQuit() { isQuitting = true; }

void Game::SetState(States v) {
    // Asking for the current state again does nothing, so listeners are not called twice and a win
    // is not counted twice.
    if (v == _state) return;
    // Stored before the listeners run, so they already read the new state. Menus, map and progress
    // still belong to the old one at that moment.
    _state = v;
    onStateChange.Invoke(v);
    switch (v) {
        case States::Home:
            // Leaving a level from the in-game menu ends its game as not won; otherwise
            // the next start is ignored and the home screen counts as play.
            if (gearvane::QVManager* qv = qvManager(); qv && qv->HasGameStarted()) qv->OnGameFinished(false);
            HideAllMenus();
            if (AMenu* m = menuHome.get()) {
                m->Display();
            }
            // Replaces the map while the home menu is already showing; the bonus offer comes after
            // the new map is built.
            Reset();
            if (AMenu* m = menuHome.get())
                if (AMenu* bonus = m->bonusMenu()) bonus->Display();
            break;
        case States::Playing:
            if (gearvane::QVManager* qv = qvManager())
                if (DataManager* d = dataManager()) qv->OnGameStarted(d->GetLevel());
            HideAllMenus();
            if (AMenu* m = menuGame.get()) m->Display();
            break;
        case States::Lose:
            if (gearvane::QVManager* qv = qvManager()) qv->OnGameFinished(false);
            HideAllMenus();
            if (AMenu* m = menuLose.get()) m->Display();
            break;
        case States::Win:
            // A win clears mapLast, while a loss leaves it as it is.
            if (ResourcesManager* r = resourcesManager()) r->mapLast = nullptr;
            if (gearvane::QVManager* qv = qvManager()) qv->OnGameFinished(true);
            HideAllMenus();
            if (AMenu* m = menuWin.get()) m->Display();
            if (DataManager* d = dataManager()) {
                // The map still is the one just won, because it is not replaced until Home is
                // entered. Its isBoss flag therefore decides whether the boss count goes up.
                if (Map* m = map.get(); m && m->isBoss) d->SetBossLevel(engine::SaturatingAdd(d->BossLevel(), 1));
                // Winning level 4 stores 5, and the next entry to Playing reports 5 to the
                // QVManager.
                d->NextLevel();
            }
            break;
        case States::None:
            break;
    }
}

void Game::HideAllMenus() {
    for (auto* menu : {&menuHome, &menuGame, &menuLose, &menuWin})
        if (AMenu* m = menu->get()) m->Hide();
}

void Game::Reset() {
    if (Map* old = map.get()) engine::Destroy(&old->gameObject());
    // Cleared at once, so a failure below leaves the game with no map instead of a reference to
    // the destroyed one.
    map = nullptr;
    ResourcesManager* selection = resourcesManager();
    engine::TemplateRef level = selection ? selection->GetMap() : nullptr;
    if (!level) {
        engine::Log::Error("[flow] no map to build: the map selection gave none");
        return;
    }
    // The new map becomes a child of this object's transform.
    engine::GameObject* copy = engine::Instantiate(level, &transform());
    Map* built = copy ? copy->GetComponent<Map>() : nullptr;
    if (!built) {
        engine::Log::Error("[flow] " + level->file() + ": a map template needs a Map component on its root");
        return;
    }
    map = built;
}

// Acts on the registered Game, not necessarily on this object. Since it requires Playing, the
// first outcome counts: a Lose that follows a Win, or a second Win, is ignored.
void Game::Win() {
    Game* g = game();
    if (!g || g->state() != States::Playing) return;
    g->SetState(States::Win);
    PlayEffect("Win");
}

void Game::Lose() {
    Game* g = game();
    if (!g || g->state() != States::Playing) return;
    PlayEffect("Lose");
    g->SetState(States::Lose);
}

void Game::PlayEffect(const char* soundName) {
    gearvane::QVManager* qv = qvManager();
    // With no QVManager or no sound manager the effect is skipped silently.
    if (gearvane::SoundManager* sound = qv ? qv->soundManager.get() : nullptr) sound->PlayEffect(soundName, 1, 1, "", 0.03f);
}

}  // namespace douse
