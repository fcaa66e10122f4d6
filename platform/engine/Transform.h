// Transform: an object's placement (local position, rotation, scale) and its place in
// the hierarchy (parent, ordered children).  World values are derived from the parents.
#pragma once

#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace engine {

class GameObject;

enum class Space { World, Self };

class Transform {
public:
    explicit Transform(GameObject& owner) : gameObject_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return gameObject_; }

    // Local placement.
    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    // Writing the value already held keeps the cached world matrices (the UI layout
    // rewrites every element's place each frame).
    void SetLocalPosition(Vector3 p) {
        if (p == localPosition_) return;
        localPosition_ = p;
        if (layoutInput_ && parent_ && parent_->layoutInput_) NoteLayoutChange();
        Moved();
    }
    void SetLocalRotation(Quaternion q) { SetRotationValue(q.normalized()); }
    void SetLocalScale(Vector3 s) { if (!(s == localScale_)) { localScale_ = s; Moved(); } }
    void SetLocalEulerAngles(Vector3 e) { SetRotationValue(Quaternion::Euler(e)); }

    // World placement.
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    Vector3 lossyScale() const;
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion q);
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    void SetPositionAndRotation(Vector3 p, Quaternion q) { SetPosition(p); SetRotation(q); }

    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 forward() const { return rotation() * Vector3::forward(); }
    void SetForward(Vector3 f) { SetRotation(Quaternion::LookRotation(f)); }
    void SetUp(Vector3 u) { SetRotation(Quaternion::FromToRotation(Vector3::up(), u)); }

    // Kept from the last call until this transform or a parent moves.
    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
    Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint(p); }
    Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint(p); }
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
    Vector3 TransformVector(Vector3 v) const { return localToWorldMatrix().MultiplyVector(v); }
    Vector3 InverseTransformVector(Vector3 v) const { return worldToLocalMatrix().MultiplyVector(v); }

    void Translate(Vector3 d, Space space = Space::Self);
    void Rotate(Vector3 euler, Space space = Space::Self);
    void Rotate(Vector3 axis, float degrees, Space space = Space::Self);
    void RotateAround(Vector3 point, Vector3 axis, float degrees);
    void LookAt(Vector3 target, Vector3 worldUp = Vector3::up());
    void LookAt(const Transform& target, Vector3 worldUp = Vector3::up()) { LookAt(target.position(), worldUp); }

    // Hierarchy.
    Transform* parent() const { return parent_; }
    Transform& root();
    // Keeps the world placement when worldPositionStays, else keeps the local values.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const { return children_[static_cast<size_t>(i)]; }
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform& other) const;
    // A descendant by name, or by a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    void DetachChildren();

    // Changes whenever this placement or a parent's changed since the last read (it may
    // stay put across several moves made between two reads): a cheap "moved since I last
    // looked" for code that follows many objects.
    unsigned placementVersion() const {
        // A read marks the parents too, so their next move comes down to this one.
        for (const Transform* t = this; t && !t->versionRead_; t = t->parent_) t->versionRead_ = true;
        return version_;
    }

    // Starts loading what placementVersion() and a placement read look at, for a loop
    // about to visit many transforms.
    void PrefetchPlacement() const {
        __builtin_prefetch(this);
        __builtin_prefetch(reinterpret_cast<const char*>(this) + 63);
    }

    // UI layout inputs.  A transform marked as one (a UI element's) counts its local
    // moves under another marked one, its reparenting and its sibling order as layout
    // changes; the UI lays out again only when the count moved since its last pass.
    void MarkLayoutInput() { layoutInput_ = true; }
    bool layoutInput() const { return layoutInput_; }
    static void NoteLayoutChange() { ++layoutChanges_; }
    static unsigned long long layoutChanges() { return layoutChanges_; }

private:
    friend class GameObject;
    friend class Runtime;
    void RemoveChild(Transform* child);
    void SetRotationValue(Quaternion q) {
        if (q.x == localRotation_.x && q.y == localRotation_.y && q.z == localRotation_.z && q.w == localRotation_.w) return;
        localRotation_ = q;
        Moved();
    }
    // A local value or the parent changed: this world matrix and those below are stale,
    // and a placement version read since the last move is out of date.
    void Moved() {
        if (!worldValid_ && !versionRead_) return;
        worldValid_ = false;
        versionRead_ = false;
        ++version_;
        // The children are spread over memory: all are fetched before the first is read.
        if (children_.size() > 1)
            for (Transform* c : children_) __builtin_prefetch(c);
        for (Transform* c : children_) c->Moved();
    }

    // What a move or a placement read looks at comes first, in 64 bytes: a move cascading
    // over many children, or a loop over many transforms, touches one or two cache lines
    // of each.
    mutable bool worldValid_ = false;  // when false, so is every child's
    mutable bool versionRead_ = false;  // when false, so is every child's
    bool layoutInput_ = false;
    unsigned version_ = 0;
    Transform* parent_ = nullptr;
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};
    GameObject& gameObject_;
    std::vector<Transform*> children_;
    mutable Matrix4x4 world_{};
    static inline unsigned long long layoutChanges_ = 0;
};

}  // namespace engine
