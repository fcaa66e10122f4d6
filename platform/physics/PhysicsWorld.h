// physics: rigid bodies, collision shapes, triggers, contact reports and queries,
// on Bullet 3.  Bullet stays inside this folder's .cpp files; game code sees the
// components (Rigidbody, SphereCollider, BoxCollider, CapsuleCollider, MeshCollider),
// the report types (Collision, ContactPoint) and the queries of Physics.h.
//
// PhysicsWorld is a per-runtime service (runtime.Service<PhysicsWorld>()).  Inside
// each physics step (Stage::PhysicsSimulate, after the FixedUpdate hooks) it:
//   1. applies shape and body changes made since the last step;
//   2. moves static shapes, triggers and kinematic bodies to their objects' placement,
//      and teleports dynamic bodies whose object was moved by code;
//   3. steps Bullet once by the fixed step (no sub-steps; at time scale 0 the runtime
//      runs no step at all);
//   4. writes dynamic bodies back to their objects;
//   5. reports contact begin/end and trigger enter/exit to every component of both
//      objects (and of the attached rigid bodies' objects), once per begin and end,
//      in a stable order (by the shapes' instance ids).
// Contacts are reported when at least one of the two shapes moves with a dynamic body;
// trigger overlaps when at least one of the two has a rigid body (as the engines the
// game was written for do).  A shape that leaves the simulation ends its pairs silently.
// A shape's excluded layers keep it out of pairs with objects on those layers (queries
// still see it); a change of them, or of a layer, ends or begins pairs at the next step.
// Queries see the world as of the last step plus the shapes added since.
//
// Needs: platform/engine.  Bad input: a degenerate shape (zero or negative size,
// non-finite size or placement) gives one "[physics]" error line naming its object and
// is left out; the rest goes on.
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Layers.h"
#include "platform/engine/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

class Runtime;

enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    Transform* transform = nullptr;
    Vector3 point;
    Vector3 normal;
    float distance = 0;
};

class PhysicsWorld {
public:
    explicit PhysicsWorld(Runtime& runtime);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Vector3 gravity() const { return gravity_; }
    void SetGravity(Vector3 g);
    // Whether queries hit triggers when they ask QueryTriggerInteraction::UseGlobal.
    bool queriesHitTriggers() const { return queriesHitTriggers_; }
    void SetQueriesHitTriggers(bool b) { queriesHitTriggers_ = b; }

    // Every shape in the simulation touching the sphere, on a layer of the mask: nearest
    // first (distance from the centre to the shape, 0 inside), ties by creation order.
    std::vector<Collider*> OverlapSphere(Vector3 center, float radius, unsigned layerMask = Layers::AllMask,
                                         QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // First shape along the ray within maxDistance (direction need not be unit length).
    bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                 unsigned layerMask, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // Many rays at once, each as Raycast would cast it; hits[i].collider is null where ray i
    // meets nothing.  Rays lying close together (a particle stream's steps) share one
    // broadphase query instead of a tree walk each.
    struct RayQuery {
        Vector3 origin, direction;
        float maxDistance = 0;
    };
    void RaycastBatch(const std::vector<RayQuery>& rays, std::vector<RaycastHit>& hits, unsigned layerMask,
                      QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // First shape met by a ball of `radius` swept from origin along the direction within
    // maxDistance; hit.distance is how far the ball's centre travels before touching and
    // hit.point the point of contact.  A shape the ball starts in is not reported;
    // bodiesOnly passes through shapes no rigid body carries (floors, walls).
    bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                    unsigned layerMask, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal,
                    bool bodiesOnly = false);

    // One physics step of dt seconds (normally run by the runtime's PhysicsSimulate stage).
    void Step(float dt);
    int stepCount() const { return stepCount_; }
    int bodyCount() const;
    int colliderCount() const;
    // Pairs of objects the broadphase holds (each reaches the narrowphase).
    int pairCount() const;

    // Used by the components.
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void ColliderChanged(Collider& c);
    // Its layer or excluded layers changed: its pairs are filtered again before the next use.
    void ColliderFilterChanged(Collider& c);
    void AddBody(Rigidbody& b);
    void RemoveBody(Rigidbody& b);
    void BodyChanged(Rigidbody& b);
    struct Impl;
    Impl& impl() { return *impl_; }

private:
    Runtime& runtime_;
    int stageId_ = 0;
    Vector3 gravity_{0, -9.81f, 0};
    bool queriesHitTriggers_ = true;
    int stepCount_ = 0;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine

namespace physics {
// Binds the physics components and their template fields with the component registry.
void RegisterComponents();
}  // namespace physics
