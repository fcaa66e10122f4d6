/*
 * Lets the push-notification and social managers register themselves with QVManager, and starts
 * the social SDK when an application id is configured.
 */
#include "services/SocialManager.h"

#include "platform/sdk/Social.h"
#include "services/PushNotificationManager.h"
#include "services/QVManager.h"

namespace gearvane {

void PushNotificationManager::Awake() {
    if (QVManager* m = qvManager()) m->pushNotificationManager = this;
}

void SocialManager::Awake() {
    if (QVManager* m = qvManager()) m->socialManager = this;
}

void SocialManager::Start() {
    QVManager* m = qvManager();
    const QVConfig* config = m ? m->qvConfig.get() : nullptr;
    // A missing QVManager or configuration takes the same way out as an empty id, and
    // initialized() stays false.
    if (!config || config->SocialAppId.empty()) {
        QVConfig::LogWarning(" SocialAppId is empty: the social SDK is not initialised");
        return;
    }
    sdk::Social::Initialize(config->SocialAppId, config->SocialClientToken);
    initialized_ = true;
}

}  // namespace gearvane
