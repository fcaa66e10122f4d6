/*
 * Publishes itself to the services manager in Awake and picks its providers from the configuration
 * there. A later Initialize call starts them in the order they were added, while
 * OnDeferredDeepLink fills the attribution record independently of that sequence.
 */
#include "services/MmpManager.h"

#include "platform/sdk/Attribution.h"
#include "services/QVManager.h"

namespace gearvane {

void MmpAttributionProvider::Initialize() { sdk::Attribution::Initialize(); }
void MmpAttributionProvider::SendEvent(const std::string& eventName) { sdk::Attribution::TrackEvent(eventName); }

// Without a services manager nothing is registered and no provider is created; without a
// configuration the manager is registered but adds no provider.
void MmpManager::Awake() {
    QVManager* m = qvManager();
    if (!m) return;
    m->mmpManager = this;
    if (m->qvConfig && m->qvConfig->MmpAttribution) providers_.push_back(std::make_unique<MmpAttributionProvider>());
}

void MmpManager::Initialize() {
    // The second flag covers re-entry: a provider or listener that calls Initialize during the run
    // returns here.
    if (initialized_ || initializing_) return;
    initializing_ = true;
    for (auto& p : providers_) {
        p->Activate();
        p->Initialize();
    }
    // Set before the event so listeners read the final value. With no providers it stays false,
    // yet the event is still raised and IsInitialized becomes true.
    attribution_.is_init = !providers_.empty();
    OnMmpsInit.Invoke();
    OnMmpsInit.RemoveAllListeners();
    initialized_ = true;
    initializing_ = false;
}

void MmpManager::OnDeferredDeepLink(const std::map<std::string, std::string>& entries) {
    const std::pair<const char*, NullableString*> fields[] = {
        {"advertising_id", &attribution_.advertising_id}, {"ad_network", &attribution_.ad_network},
        {"campaign_id", &attribution_.campaign_id},       {"campaign_name", &attribution_.campaign_name},
        {"site_id", &attribution_.site_id},               {"referrer", &attribution_.referrer},
        {"deferred_deeplink_url", &attribution_.deferred_deeplink_url}};
    // Entries that are absent leave their field as it was, so successive answers add up.
    for (auto& [key, field] : fields)
        if (auto it = entries.find(key); it != entries.end()) *field = it->second;
    auto isTrue = [&](const char* key) {
        auto it = entries.find(key);
        if (it == entries.end()) return false;
        std::string v = it->second;
        // tolower is undefined for negative values, hence the cast to unsigned char.
        for (char& c : v) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return v == "true";
    };
    // The flags are only ever raised here; a later "false" does not lower them.
    if (isTrue("is_attribution_link")) attribution_.is_attribution_link = true;
    if (isTrue("is_first_session")) attribution_.is_first_session = true;
}

void MmpManager::SendEvent(const std::string& eventName) {
    for (auto& p : providers_) p->SendEvent(eventName);
}

}  // namespace gearvane
