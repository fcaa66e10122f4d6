// PushNotificationManager: registers itself in the services manager; local and push
// notifications are not scheduled in this build.
#pragma once

#include <string>

#include "services/BaseManager.h"

namespace gearvane {

class PushNotificationManager : public BaseManager {
public:
    void DeleteNotification(const std::string& key) {}
    std::string status() const { return ""; }

protected:
    void Awake() override;
};

}  // namespace gearvane
