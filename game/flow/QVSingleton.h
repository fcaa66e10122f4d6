// QVSingleton<T> and ISingleton<T>: scene singletons with a static Instance.  A second
// component of the same type removes itself at creation and leaves Instance as it was;
// ISingleton also forgets its instance when that instance is destroyed.
#pragma once

#include "game/flow/Module.h"
#include "game/flow/QVBehaviour.h"
#include "platform/engine/Runtime.h"

namespace douse {

template <class T>
class QVSingleton : public QVBehaviour {
public:
    static T* Instance() { return instance_.get(); }
    static void ResetInstance() { instance_.reset(); }

protected:
    void Awake() override {
        QVBehaviour::Awake();
        if (instance_) {
            engine::Destroy(this);
            return;
        }
        instance_ = static_cast<T*>(this);
    }

private:
    static inline engine::Handle<T> instance_;
};

template <class T>
class ISingleton : public Module {
public:
    static T* Instance() { return instance_.get(); }
    static void ResetInstance() { instance_.reset(); }

protected:
    void Awake() override {
        QVBehaviour::Awake();
        if (instance_) {
            engine::Destroy(this);
            return;
        }
        instance_ = static_cast<T*>(this);
    }
    void OnDestroy() override {
        QVBehaviour::OnDestroy();
        if (instance_.get() == static_cast<T*>(this)) ResetInstance();
    }

private:
    static inline engine::Handle<T> instance_;
};

}  // namespace douse
