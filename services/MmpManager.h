// MmpManager: the attribution manager.  Keeps the attribution providers (the attribution
// SDK when the configuration asks for it), initialises them once the ad mediation is
// ready, then raises its one-shot OnMmpsInit, and forwards named events to every provider.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "services/BaseManager.h"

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

protected:
    void Awake() override;

private:
    std::vector<std::unique_ptr<IMmpProvider>> providers_;
    bool initialized_ = false;
    bool initializing_ = false;
};

}  // namespace gearvane
