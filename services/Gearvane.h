// Gearvane: the services library that runs beside the game.  One persistent services
// manager (QVManager, built by QVBootstrapper from the template "QVManager") holds the
// configuration (QVConfig) and one slot per manager: persisted settings and counters with
// milestone events (QVDataManager), A/B testing, analytics records, attribution, social
// and notifications.  Needs: engine, sdk.  Never includes SDL, GL, Bullet or sqlite.
#pragma once

#include "services/ABTestingManager.h"
#include "services/ADataManager.h"
#include "services/AnalyticsManager.h"
#include "services/BaseManager.h"
#include "services/MmpManager.h"
#include "services/PushNotificationManager.h"
#include "services/QVBootstrapper.h"
#include "services/QVConfig.h"
#include "services/QVDataManager.h"
#include "services/QVManager.h"
#include "services/RequestManager.h"
#include "services/SocialManager.h"

namespace gearvane {
// Binds the library's components and the configuration loader; call once before loading
// the services template.
void RegisterComponents();
}  // namespace gearvane
