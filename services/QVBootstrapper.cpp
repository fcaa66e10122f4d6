/*
 * Instantiates the services template once and judges success by whether QVManager::instance is set
 * afterwards, not by the returned object.
 */
#include "services/QVBootstrapper.h"

#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "services/QVManager.h"

namespace gearvane {

bool QVBootstrapper::ExecuteQVManager() {
    if (QVManager::instance) return true;
    engine::TemplateRef t = engine::Resources::LoadTemplate(TEMPLATE);
    if (!t) {
        engine::Log::Error("[Gearvane] the services template \"" + TEMPLATE + "\" is missing");
        return false;
    }
    engine::GameObject* root = engine::Instantiate(t);
    // The root may already be dead after building; then nothing is left to keep, and a living
    // instance alone decides the result.
    if (!root || !root->alive()) return QVManager::instance != nullptr;
    engine::DontDestroyOnLoad(*root);
    if (!QVManager::instance) {
        engine::Log::Error("[Gearvane] the services template \"" + TEMPLATE + "\" has no QVManager component");
        return false;
    }
    return true;
}

}  // namespace gearvane
