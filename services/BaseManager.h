// BaseManager: the base of every manager of the services library and of the services
// manager itself.  Holds the static reference to the services manager and tells a real
// destruction apart from the one at application exit.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace gearvane {

class QVManager;

class BaseManager : public engine::Component {
public:
    static QVManager* qvManager() { return QVMANAGER.get(); }

protected:
    friend class QVManager;
    // Written once, by the services manager at its creation.
    static inline engine::Handle<QVManager> QVMANAGER;

    void OnApplicationQuit() override { isQuitting = true; }
    void OnDestroy() override {
        if (!isQuitting) OnDestroyNotQuitting();
    }
    // Clean-up for a real destruction only (not at application exit).
    virtual void OnDestroyNotQuitting() {}

    bool isQuitting = false;
};

}  // namespace gearvane
