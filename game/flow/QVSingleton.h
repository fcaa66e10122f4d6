// QVSingleton<T> and ISingleton<T>: scene singletons with a static Instance.  A second
// component of the same type removes itself at creation and leaves Instance as it was;
// ISingleton also forgets its instance when that instance is destroyed.
#pragma once

#include "game/flow/Module.h"
#include "game/flow/QVBehaviour.h"
#include "platform/engine/Runtime.h"

namespace douse {

// The claim shared by both kinds; Base is the behaviour the singleton builds on.
template <class T, class Base>
class SceneSingleton : public Base {
public:
    static T* Instance() { return instance_.get(); }
    static void ResetInstance() { instance_.reset(); }

protected:
    void Awake() override {
        Base::Awake();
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
class QVSingleton : public SceneSingleton<T, QVBehaviour> {};

template <class T>
class ISingleton : public SceneSingleton<T, Module> {
protected:
    void OnDestroy() override {
        Module::OnDestroy();
        if (this->Instance() == static_cast<T*>(this)) this->ResetInstance();
    }
};

}  // namespace douse
