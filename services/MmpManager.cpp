#include "services/MmpManager.h"

#include "platform/sdk/Attribution.h"
#include "services/QVManager.h"

namespace gearvane {

void MmpAttributionProvider::Initialize() { sdk::Attribution::Initialize(); }
void MmpAttributionProvider::SendEvent(const std::string& eventName) { sdk::Attribution::TrackEvent(eventName); }

void MmpManager::Awake() {
    QVManager* m = qvManager();
    if (!m) return;
    m->mmpManager = this;
    if (m->qvConfig && m->qvConfig->MmpAttribution) providers_.push_back(std::make_unique<MmpAttributionProvider>());
}

void MmpManager::Initialize() {
    if (initialized_ || initializing_) return;
    initializing_ = true;
    for (auto& p : providers_) {
        p->Activate();
        p->Initialize();
    }
    OnMmpsInit.Invoke();
    OnMmpsInit.RemoveAllListeners();
    initialized_ = true;
    initializing_ = false;
}

void MmpManager::SendEvent(const std::string& eventName) {
    for (auto& p : providers_) p->SendEvent(eventName);
}

}  // namespace gearvane
