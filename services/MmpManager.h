// MmpManager: the attribution manager.  Keeps the attribution providers (the attribution
// SDK when the configuration asks for it), initialises them once the ad mediation is
// ready, then raises its one-shot OnMmpsInit, and forwards named events to every provider.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "services/BaseManager.h"
#include "services/SessionDocument.h"

namespace gearvane {

class IMmpProvider {
public:
    virtual ~IMmpProvider() = default;
    virtual std::string Name() const = 0;
    virtual void Activate() = 0;
    virtual void Initialize() = 0;
    virtual void SendEvent(const std::string& eventName) = 0;
};

// The attribution SDK as a provider.
class MmpAttributionProvider : public IMmpProvider {
public:
    std::string Name() const override { return "attribution"; }
    void Activate() override {}
    void Initialize() override;
    void SendEvent(const std::string& eventName) override;
};

class MmpManager : public BaseManager {
public:
    // Raised once, after every provider is initialised; listeners are dropped afterwards.
    engine::Event<> OnMmpsInit;

    // Started by the ads service once the ad-mediation SDK is initialised; runs once.
    void Initialize();
    bool IsInitialized() const { return initialized_; }
    void SendEvent(const std::string& eventName);
    const std::vector<std::unique_ptr<IMmpProvider>>& providers() const { return providers_; }
    void AddProvider(std::unique_ptr<IMmpProvider> provider) { providers_.push_back(std::move(provider)); }

    // How the player came to the game, as the session record carries it; is_init turns
    // true once the providers are initialised.
    const AttributionData& attribution() const { return attribution_; }
    // The attribution SDK's deferred-deep-link answer: known entries are copied, the two
    // flags read "true" in any case as true.
    void OnDeferredDeepLink(const std::map<std::string, std::string>& entries);

protected:
    void Awake() override;

private:
    std::vector<std::unique_ptr<IMmpProvider>> providers_;
    AttributionData attribution_;
    bool initialized_ = false;
    bool initializing_ = false;
};

}  // namespace gearvane
