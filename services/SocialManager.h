// SocialManager: initialises the social SDK with the configured application id; with no
// id configured it logs a configuration warning and leaves the SDK alone.
#pragma once

#include "services/BaseManager.h"

namespace gearvane {

class SocialManager : public BaseManager {
public:
    bool initialized() const { return initialized_; }

protected:
    void Awake() override;
    void Start() override;

private:
    bool initialized_ = false;
};

}  // namespace gearvane
