#include "app/Startup.h"

#include <cctype>

#include "game/bonuses/Bonuses.h"
#include "game/flow/Flow.h"
#include "game/enemies/Enemies.h"
#include "game/player/PlayerModule.h"
#include "game/projections/Projections.h"
#include "game/ui/Menus.h"
#include "platform/engine/DataFolder.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/sdk/Journal.h"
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

bool StartGame(engine::Runtime& runtime, const std::string& scene) {
    sdk::Journal::SetFolder(engine::DataFolder::Get());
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

    if (!gearvane::QVBootstrapper::ExecuteQVManager()) return false;

    engine::TemplateRef sceneTemplate = engine::Resources::LoadTemplate(scene);
    if (!sceneTemplate || !sceneTemplate->isScene()) {
        engine::Log::Error("[startup] the game scene \"" + scene + "\" is missing or is not a scene");
        return false;
    }
    engine::LoadScene(sceneTemplate);

    if (!QVBehaviour::GAME || !QVBehaviour::RESOURCESMANAGER || !QVBehaviour::DATAMANAGER) {
        engine::Log::Error("[startup] " + sceneTemplate->file() +
                           ": the game scene needs a Game, a ResourcesManager and a DataManager");
        return false;
    }
    // Broken level content is reported now, before the first frame, and not started.
    if (!QVBehaviour::RESOURCESMANAGER->contentValid()) return false;
    if (gearvane::QVManager* qv = gearvane::QVManager::instance.get())
        if (gearvane::SoundManager* sound = qv->soundManager.get()) sound->PlayMusic("MainTheme");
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
