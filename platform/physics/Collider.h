// Collider: the base of the collision shapes (sphere, box, capsule, static mesh) and
// the report types the physics world hands to components: Collision for contacts,
// ContactPoint for each touching point.
//
// A shape takes part in the simulation while it is enabled and its object is active.
// It moves with the rigid body found on its own object or up its hierarchy (its
// attached rigid body); without one it is static and follows its object when code
// moves it.  A trigger reports overlaps instead of pushing back.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;
namespace physics_detail { struct ColliderRec; }

class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    // Centre of the shape in its object's local space (ignored by MeshCollider).
    Vector3 center() const { return center_; }
    void SetCenter(Vector3 c);
    // Layers (a mask) this shape makes no contact or trigger pair with.  Pairs are made
    // between objects: one is dropped when a side excludes every layer of the other (a body
    // of several shapes has all of its shapes' layers and excludes what all of them do).
    unsigned excludeLayers() const { return excludeLayers_; }
    void SetExcludeLayers(unsigned mask);

    // The rigid body that moves this shape: on its object or up its hierarchy, or null.
    Rigidbody* attachedRigidbody() const;
    // Closest point of the shape (surface or inside) to a world point; the point itself
    // when it is inside.  Uses the object's current placement.
    Vector3 ClosestPoint(Vector3 point) const;
    // True while the shape takes part in the simulation (enabled, active, not degenerate).
    bool inSimulation() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnLayerChanged() override;

    enum class Kind { Sphere, Box, Capsule, Mesh };
    Kind kind() const { return kind_; }

protected:
    explicit Collider(Kind kind) : kind_(kind) {}
    // A shape value changed: the world rebuilds the shape before its next use.
    void Changed();

private:
    friend class PhysicsWorld;
    friend class Rigidbody;
    Kind kind_;
    bool isTrigger_ = false;
    Vector3 center_{};
    unsigned excludeLayers_ = 0;
    PhysicsWorld* world_ = nullptr;
    physics_detail::ColliderRec* rec_ = nullptr;
};

// One point of a contact, in world space.  The normal points from the other shape
// towards the shape that receives the report.
struct ContactPoint {
    Vector3 point;
    Vector3 normal;
    float separation = 0;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// A contact report: the other shape, its rigid body (null when static), its object,
// the contact points and the velocity of the other body relative to this one at the
// contact, taken before the step resolved it.  Valid during the report call only.
struct Collision {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    std::vector<ContactPoint> contacts;
    Vector3 relativeVelocity;
    Vector3 impulse;

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int i) const { return contacts[static_cast<size_t>(i)]; }
};

}  // namespace engine
