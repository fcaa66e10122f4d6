// GameObject: a named node of the scene with a tag, a layer, an active flag, a
// placement and ordered components.  Created and destroyed through the Runtime.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace engine {

class Component;
class Scene;

class GameObject final : public Object {
public:
    // New object at the root of the active scene (or under parent), active.
    explicit GameObject(std::string name = "GameObject", Transform* parent = nullptr);
    ~GameObject() override;

    const std::string& name() const override { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    // A change is told to the object's components (shapes re-filter their pairs).
    void SetLayer(int l);
    // Name of the template this object was instantiated from (empty if none).
    const std::string& templateName() const { return templateName_; }
    void SetTemplateName(std::string n) { templateName_ = std::move(n); }
    // The template description this object was built from, for cloning it.
    std::shared_ptr<const void> templateSource;
    int templateIndex = -1;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }
    // True once Destroy was asked (the object still lives until the end of the frame).
    bool destroying() const { return destroying_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    void AttachComponent(std::unique_ptr<Component> c);

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Look-ups of a type met before on this object read a cached answer (kept until a
    // component is added or removed), so per-frame look-ups do not search.
    template <class T>
    T* GetComponent() const { return static_cast<T*>(Lookup<T>().first); }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        ForEachComponent<T>([&out](T* t) { out.push_back(t); });
        return out;
    }
    // Calls fn(T*) for each live component of type T, in order, without allocating.
    template <class T, class F>
    void ForEachComponent(F&& fn) const {
        const LookupEntry& e = Lookup<T>();
        if (!e.first) return;
        if (!e.several) {
            fn(static_cast<T*>(e.first));
            return;
        }
        for (size_t i = 0; i < components_.size(); ++i)
            if (auto* t = dynamic_cast<T*>(components_[i].get()); t && !IsComponentDead(components_[i].get())) fn(t);
    }
    template <class T>
    bool TryGetComponent(T*& out) const { out = GetComponent<T>(); return out != nullptr; }

    // Depth first: this object, then its descendants.  Inactive ones only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        return FindInTree<T>(*this, includeInactive);
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInTree<T>(*this, includeInactive, out);
        return out;
    }
    // This object, then its parents up to the root.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const Transform* t = &transform_; t; t = t->parent()) {
            const GameObject& g = t->gameObject();
            if (!includeInactive && !g.activeInHierarchy()) continue;
            if (T* c = g.GetComponent<T>()) return c;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInParent(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const Transform* t = &transform_; t; t = t->parent()) {
            const GameObject& g = t->gameObject();
            if (!includeInactive && !g.activeInHierarchy()) continue;
            g.template ForEachComponent<T>([&out](T* c) { out.push_back(c); });
        }
        return out;
    }

private:
    friend class Runtime;
    friend class Scene;
    friend class Component;
    static bool IsComponentDead(const Component* c);

    // The answer of one type's look-up: its first live component (as T*, or null) and
    // whether there are more.
    struct LookupEntry {
        const void* type;
        void* first;
        bool several;
    };
    template <class T>
    static const void* TypeKey() {
        static const char key = 0;
        return &key;
    }
    template <class T>
    const LookupEntry& Lookup() const {
        const void* key = TypeKey<T>();
        for (const LookupEntry& e : lookups_)
            if (e.type == key) return e;
        LookupEntry e{key, nullptr, false};
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !IsComponentDead(c.get())) {
                if (e.first) {
                    e.several = true;
                    break;
                }
                e.first = t;
            }
        lookups_.push_back(e);
        return lookups_.back();
    }
    // Called whenever the list of live components changes.
    void ForgetLookups() const { lookups_.clear(); }

    template <class T>
    static T* FindInTree(const GameObject& g, bool includeInactive) {
        if (!includeInactive && !g.activeInHierarchy()) return nullptr;
        if (T* c = g.GetComponent<T>()) return c;
        for (Transform* child : g.transform_.children())
            if (T* c = FindInTree<T>(child->gameObject(), includeInactive)) return c;
        return nullptr;
    }
    template <class T>
    static void CollectInTree(const GameObject& g, bool includeInactive, std::vector<T*>& out) {
        if (!includeInactive && !g.activeInHierarchy()) return;
        g.template ForEachComponent<T>([&out](T* c) { out.push_back(c); });
        for (Transform* child : g.transform_.children()) CollectInTree<T>(child->gameObject(), includeInactive, out);
    }

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    std::string templateName_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroying_ = false;
    bool dead_ = false;
    bool building_ = false;  // being instantiated: lifecycle hooks wait for the whole tree
    Transform transform_;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    mutable std::vector<LookupEntry> lookups_;
};

}  // namespace engine
