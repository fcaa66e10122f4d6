#include "app/Startup.h"

#include "game/flow/Flow.h"
#include "platform/engine/DataFolder.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/sdk/Journal.h"
#include "services/Gearvane.h"

namespace douse {

bool StartGame(engine::Runtime& runtime, const std::string& scene) {
    sdk::Journal::SetFolder(engine::DataFolder::Get());
    gearvane::RegisterComponents();
    RegisterFlowComponents();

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
    return QVBehaviour::RESOURCESMANAGER->contentValid();
}

}  // namespace douse
