#include "app/Startup.h"

#include <algorithm>
#include <cctype>

#include "game/bonuses/Bonuses.h"
#include "game/flow/Flow.h"
#include "game/flow/Game.h"
#include "game/flow/ResourcesManager.h"
#include "game/enemies/Enemies.h"
#include "game/player/PlayerModule.h"
#include "game/projections/Projections.h"
#include "game/ui/Menus.h"
#include "platform/engine/DataFolder.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/sdk/Journal.h"
#include "platform/sdk/ads/AdMediation.h"
#include "platform/audio/Audio.h"
#include "platform/fx/FX.h"
#include "platform/navigation/NavMesh.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Registration.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UI.h"
#include "services/AdsManager.h"
#include "services/Gearvane.h"
#include "services/I18nManager.h"
#include "services/SettingManager.h"
#include "services/SoundManager.h"
#include "services/VibrationManager.h"

namespace douse {

void RegisterGameComponents() {
    physics::RegisterComponents();
    nav::RegisterComponents();
    fx::RegisterComponents();
    audio::RegisterComponents();
    render::RegisterComponents();
    tween::RegisterComponents();
    gearvane::RegisterComponents();
    ui::RegisterComponents();
    gearvane::RegisterAdsComponents();
    gearvane::RegisterSoundComponents();
    gearvane::RegisterVibrationComponents();
    gearvane::RegisterSettingsComponents();
    RegisterFlowComponents();
    RegisterPlayerComponents();
    RegisterEnemyComponents();
    RegisterProjectionComponents();
    RegisterMenuComponents();
    RegisterBonusComponents();
}

int BakeNavigation(engine::Runtime& runtime, const std::string& file) {
    if (!StartGame(runtime)) return -1;
    ResourcesManager* maps = QVBehaviour::RESOURCESMANAGER.get();
    Game* game = QVBehaviour::GAME.get();
    std::vector<engine::TemplateRef> all;
    for (const auto* list : {&maps->_maps, &maps->_mapsAB, &maps->bossMaps})
        for (const engine::TemplateRef& t : *list)
            if (t && std::find(all.begin(), all.end(), t) == all.end()) all.push_back(t);
    auto& world = runtime.Service<engine::NavigationWorld>();
    world.ForgetMeshes();  // the file is made anew, whatever was baked before
    int meshes = 0;
    // Each map where the game builds it (under the game), its mesh made, then gone again.
    for (const engine::TemplateRef& t : all) {
        engine::GameObject* copy = engine::Instantiate(t, &game->transform());
        if (!copy) continue;
        if (world.hasMesh()) ++meshes;
        engine::DestroyImmediate(copy);
    }
    return world.SaveMeshes(file) ? meshes : -1;
}

bool StartGame(engine::Runtime& runtime, const std::string& scene) {
    sdk::Journal::SetFolder(engine::DataFolder::Get());
    RegisterGameComponents();

    // A full-screen advertisement takes the back key before any screen: it closes the ad
    // once its close button shows, and is swallowed until then (and by the consent question).
    runtime.Service<ui::BackStack>().Push(
        [] {
            sdk::AdMediation& ads = sdk::AdMediation::Get();
            if (ads.overlay().closeAllowed()) return ads.Close();
            return ads.overlay().visible();
        },
        nullptr, ui::BackStack::kOverlay);

    // Everything the game cannot play without is loaded below: the services template,
    // the scene, and through the scene's fields the rig and the weapon catalogue; the
    // maps with their enemies are read by the map check, one at a time.  Any template
    // error among them stops the start.
    const int errorsBefore = engine::LoadContext::TotalErrors();
    auto contentBroken = [errorsBefore] {
        const int errors = engine::LoadContext::TotalErrors() - errorsBefore;
        if (errors == 0) return false;
        engine::Log::Error("[startup] " + std::to_string(errors) + " content error" + (errors == 1 ? "" : "s") +
                           " in the templates the game needs; see the lines above");
        return true;
    };

    // The shipped maps' navigation meshes, baked (douse --bake-navigation): a map whose
    // geometry is among them loads its mesh instead of building it.
    if (auto baked = engine::Resources::Locate(kBakedNavigation, {".bin"}); !baked.empty())
        runtime.Service<engine::NavigationWorld>().LoadMeshes(baked.string());

    // The scene is read even when the services fail, so one start lists every error.
    const bool servicesUp = gearvane::QVBootstrapper::ExecuteQVManager();
    engine::TemplateRef sceneTemplate = engine::Resources::LoadTemplate(scene);
    bool ok = servicesUp;
    if (!sceneTemplate) {
        ok = false;  // reported by the loader, and counted below
    } else if (!sceneTemplate->isScene()) {
        engine::Log::Error("[startup] " + sceneTemplate->file() + ": the game scene is not a scene");
        ok = false;
    }
    // Errors of the loaded files are known before anything is built from them.
    if (contentBroken() || !ok) return false;
    engine::LoadScene(sceneTemplate);

    if (!QVBehaviour::GAME || !QVBehaviour::RESOURCESMANAGER || !QVBehaviour::DATAMANAGER) {
        engine::Log::Error("[startup] " + sceneTemplate->file() +
                           ": the game scene needs a Game, a ResourcesManager and a DataManager");
        return false;
    }
    // Broken level content is reported now, before the first frame, and not started.
    if (!QVBehaviour::RESOURCESMANAGER->contentValid()) return false;
    if (contentBroken()) return false;
    return true;
}

std::string KnownLanguage(const std::string& code) {
    std::string upper = code;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto tables = engine::Resources::LoadAllText("I18n");
    return tables.count(upper) ? upper : std::string();
}

std::string LanguageList() {
    std::string list;
    for (auto& [name, text] : engine::Resources::LoadAllText("I18n")) list += (list.empty() ? "" : " ") + name;
    return list;
}

void ApplyLanguage(const std::string& code) {
    if (gearvane::QVManager* qv = gearvane::QVManager::instance.get())
        if (gearvane::I18nManager* i18n = qv->i18nManager.get()) i18n->SetLanguage(code);
}

}  // namespace douse
