/*
 * Tells the engine's component registry the names of the flow's component types and of the members
 * that content may set. The strings are the link between content and code, so renaming a member
 * here does not require changing its string, while changing a string breaks content that uses it.
 * It has to run before a scene or template with these components is built.
 */
#include "game/flow/Flow.h"
#include "platform/engine/Template.h"
#include "services/I18nElement.h"
#include "services/QVManager.h"
#include "game/flow/GameFeel.h"

namespace douse {

void RegisterFlowComponents() {
    // The game's texts carry the services' translation component.
    gearvane::RegisterI18nComponents();
    auto& r = engine::ComponentRegistry::Get();
    // The map handle is not bound, as the level is built during play.
    r.Register<Game>("Game")
        .Field("menuHome", &Game::menuHome)
        .Field("menuGame", &Game::menuGame)
        .Field("menuLose", &Game::menuLose)
        .Field("menuWin", &Game::menuWin)
        .Field("menuCustomize", &Game::menuCustomize)
        .Field("_order1", &Game::_order1)
        .Field("_order2", &Game::_order2);
    // The played lists are read map by map (the start-up check reads each once).
    r.Register<ResourcesManager>("ResourcesManager")
        .Field("forceMap", &ResourcesManager::forceMap)
        .DeferredField("bossMaps", &ResourcesManager::bossMaps)
        .Field("ignoreFirstMapRandom", &ResourcesManager::ignoreFirstMapRandom)
        .Field("numberMaps", &ResourcesManager::numberMaps)
        .Field("numberMapsAB", &ResourcesManager::numberMapsAB)
        .DeferredField("_maps", &ResourcesManager::_maps)
        .Field("_mapsAB", &ResourcesManager::_mapsAB);
    // steps and actualStep stay out: Map collects the steps itself in Awake, and the index must
    // begin at -1 for the first change to Playing to reach step 0.
    r.Register<Map>("Map").Field("stepsParent", &Map::stepsParent).Field("isBoss", &Map::isBoss);
    r.Register<Step>("Step")
        .Field("jumpPower", &Step::jumpPower)
        .Field("jumpDuration", &Step::jumpDuration)
        .Field("jumpNb", &Step::jumpNb);
    r.Register<DataManager>("DataManager");
    r.Register<Cam>("Cam").Field("qvCamera", &Cam::qvCamera);
    r.Register<GameFeel>("GameFeel")
        .Field("_homeMusic", &GameFeel::_homeMusic)
        .Field("_levelMusic", &GameFeel::_levelMusic)
        .Field("_bossMusic", &GameFeel::_bossMusic)
        .Field("_shakeScale", &GameFeel::_shakeScale);
    // A plain marker without members of its own, so there is nothing to bind.
    r.Register<Character>("Character");
    r.Register<Shortcut>("Shortcut");
    r.Register<AMenu>("AMenu");
}

}  // namespace douse
