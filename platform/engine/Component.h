// Component: behaviour attached to a GameObject.  The lifecycle hooks are called by the
// Runtime in the frame order of the platform contract; timed work (delayed calls by
// name, routines) belongs to the component that started it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace engine {

// Report types filled in by the physics and effects modules.
struct Collision;
class Collider;
struct ParticleCollisionEvent;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const { return gameObject_->transform(); }
    const std::string& name() const override { return gameObject_->name(); }
    const std::string& tag() const { return gameObject_->tag(); }
    bool CompareTag(std::string_view t) const { return gameObject_->CompareTag(t); }

    // A disabled component gets no per-frame calls; its object stays as it is.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool e);
    bool isActiveAndEnabled() const { return enabled_ && gameObject_->activeInHierarchy(); }

    template <class T> T* GetComponent() const { return gameObject_->GetComponent<T>(); }
    template <class T> T* GetComponentInChildren(bool inactive = false) const {
        return gameObject_->GetComponentInChildren<T>(inactive);
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool inactive = false) const {
        return gameObject_->GetComponentsInChildren<T>(inactive);
    }
    template <class T> T* GetComponentInParent(bool inactive = false) const {
        return gameObject_->GetComponentInParent<T>(inactive);
    }

    // Delayed and repeating calls under a name; they end with this component.
    void Invoke(std::string name, float delay, std::function<void()> fn);
    void InvokeRepeating(std::string name, float delay, float rate, std::function<void()> fn);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;
    bool IsInvoking() const;

    // Routines run until they finish, their object is deactivated or destroyed, or they are stopped.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    virtual void OnApplicationPause(bool paused) {}
    // The object's layer changed.
    virtual void OnLayerChanged() {}

    // Reports from physics and effects.
    virtual void OnCollisionEnter(const Collision& collision) {}
    virtual void OnCollisionExit(const Collision& collision) {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
    virtual void OnParticleCollision(GameObject& other) {}

private:
    friend class Runtime;
    friend class GameObject;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not
    bool destroying_ = false;
    bool dead_ = false;
    unsigned char hooks_ = 0;  // the frame passes whose lists hold it
    int updateIndex_ = -1;
};

// A component that does nothing of its own; handy as a marker.
class EmptyComponent : public Component {};

}  // namespace engine
