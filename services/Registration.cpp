/*
 * Ties the service component types to their names in the engine's registry, after installing the
 * configuration loader; only QVManager binds a field, so its configuration can be set on a
 * template.
 */
#include "platform/engine/Template.h"
#include "services/Gearvane.h"

namespace gearvane {

void RegisterComponents() {
    QVConfig::RegisterLoader();
    auto& r = engine::ComponentRegistry::Get();
    r.Register<QVManager>("QVManager").Field("qvConfig", &QVManager::qvConfig);
    r.Register<ABTestingManager>("ABTestingManager");
    r.Register<QVDataManager>("QVDataManager");
    r.Register<AnalyticsManager>("AnalyticsManager");
    r.Register<MmpManager>("MmpManager");
    r.Register<PushNotificationManager>("PushNotificationManager");
    r.Register<RequestManager>("RequestManager");
    r.Register<SocialManager>("SocialManager");
}

}  // namespace gearvane
