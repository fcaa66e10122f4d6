// The Bullet world behind PhysicsWorld.  Internal to this folder.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/Internal.h"
#include "platform/physics/PairCache.h"

namespace engine {

inline btVector3 Bt(Vector3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion Bt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Vector3 Ev(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quaternion Eq(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

struct PhysicsWorld::Impl : btOverlapFilterCallback {
    PhysicsWorld* owner = nullptr;
    // Bullet's default pools (4,096 contact manifolds and algorithms, 4.4 MB, every page
    // written when made) outsize any level; a pool that runs out falls back to the heap.
    static btDefaultCollisionConstructionInfo PoolSizes() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 512;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
        return info;
    }
    btDefaultCollisionConfiguration config{PoolSizes()};
    btCollisionDispatcher dispatcher{&config};
    physics_detail::PairCache pairCache;
    btDbvtBroadphase broadphase{&pairCache};
    physics_detail::Solver solver;
    physics_detail::DynamicsWorld world{&dispatcher, &broadphase, &solver, &config, physics_detail::kNoShape};
    std::vector<std::unique_ptr<physics_detail::ColliderRec>> colliders;
    std::vector<std::unique_ptr<physics_detail::BodyRec>> bodies;
    bool anyDirty = false;
    // Records to rebuild at the next flush (each dirty one is listed; a listed one may
    // have been rebuilt since).
    std::vector<physics_detail::ColliderRec*> dirtyColliders;
    std::vector<physics_detail::BodyRec*> dirtyBodies;
    // Shapes whose layer or excluded layers changed, filtered again at the next flush.
    std::vector<physics_detail::ColliderRec*> refilters;
    // Per entry of colliders and bodies (same index), what the sync reads of every one:
    // the transform and its placement version when last taken.
    struct ColliderSlot {
        physics_detail::ColliderRec* rec;
        const Transform* transform;
        unsigned version;
        bool watched;  // as last rebuilt: its own collision object, or out of the simulation
    };
    struct BodySlot {
        physics_detail::BodyRec* rec;
        const Transform* transform;
        btRigidBody* dynamic;  // a dynamic body in the world, else null
        unsigned version;
        bool ownShapesOnly;  // as last rebuilt
        float drag, angularDrag;
        btVector3 preVelocity, preAngular;  // before the last step
    };
    std::vector<ColliderSlot> colliderSlots;
    std::vector<BodySlot> bodySlots;
    // Pairs touching after the last step, sorted by instance ids (lower first).
    struct Pair {
        std::pair<int, int> key;
        physics_detail::ColliderRec* a;
        physics_detail::ColliderRec* b;
        bool trigger;
        unsigned seen = 0;  // the last report that found it touching
    };
    std::vector<Pair> pairs, nextPairs, freshPairs;
    // Where each pair stands in pairs, by packed key (open addressing, 0 for a free slot);
    // rebuilt at the first report after pairs changed.
    std::vector<std::pair<uint64_t, int>> pairTable;
    bool pairTableValid = false;
    unsigned reportStamp = 0;
    // One touching manifold point, gathered after each step.  The records of a manifold
    // between two lone shapes are left null (found from the manifold when needed).
    struct Touch {
        std::pair<int, int> key;
        physics_detail::ColliderRec* a;
        physics_detail::ColliderRec* b;
        bool trigger;
        bool flip;
        const btPersistentManifold* manifold;
        int point;  // -1: every touching point of the manifold
        int order;
    };
    std::vector<Touch> touches, lastTouches;
    bool pairsDropped = false;  // pairs ended silently since the last report
    std::vector<int> droppedIds;  // shapes whose pairs end silently at the next report
    std::vector<uint64_t> droppedTable;
    // A report to deliver; its contact points are [pointsBegin, pointsEnd) of eventPoints.
    struct Event {
        bool trigger, begin;
        Handle<Collider> a, b;
        size_t pointsBegin, pointsEnd;
        Vector3 relative;
    };
    std::vector<Event> begins, ends;
    std::vector<ContactPoint> eventPoints;
    Collision collisionScratch;
    std::vector<std::pair<uint64_t, uint32_t>> sorted;  // touches of beginning pairs by packed ids, then gathering order
    // What a body's solid shapes become in an in-place reshape, reused across reshapes.
    struct ReshapeNext {
        physics_detail::ShapeDims dims;
        physics_detail::Placement placement;
        btTransform local;  // shape frame in the body frame
    };
    std::vector<ReshapeNext> reshapeNext;
    // Receivers of the report being delivered (reports are never delivered re-entrantly).
    std::vector<Handle<Component>> receiverScratch;

    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    physics_detail::ColliderRec* ColliderOf(const btCollisionObject* o, int child) const;
    physics_detail::BodyRec* ResolveBody(const Collider& c) const;
    void DropPairs(int id);
    // Drops the pairs the filter now refuses and finds those it now allows, keeping the rest.
    void Refilter(physics_detail::ColliderRec& r);
    void ForgetDroppedPairs();
    void IndexPairs();
    Pair* FindPair(uint64_t key);
    void MarkDirty(physics_detail::ColliderRec& r);
    void MarkDirty(physics_detail::BodyRec& b);
    void TakeOut(physics_detail::BodyRec& b);
    void Detach(physics_detail::ColliderRec& r);
    void RebuildCollider(physics_detail::ColliderRec& r);
    void RebuildBody(physics_detail::BodyRec& b);
    // A body whose solid shapes changed size or place but not kind, updated where it
    // stands; false when only a full rebuild will do.
    bool ReshapeInPlace(physics_detail::BodyRec& b, const physics_detail::Placement& pl);
    // The same for a shape of its own (a trigger or a shape without a body).
    bool ResizeInPlace(physics_detail::ColliderRec& r, const physics_detail::Placement& pl);
    void Flush();
    // Sets how the broadphase finds new pairs until the next step (see the .cpp).
    void ChooseBroadphaseMode();
    // The body's Bullet object once pending changes are applied (null when out).
    btRigidBody* Ready(physics_detail::BodyRec* b);
    btTransform ShapeFrame(const physics_detail::ColliderRec& r) const;
    void SyncFromObjects();
    void WriteBack();
    Vector3 PointVelocity(const physics_detail::ColliderRec& r, const btVector3& point) const;
    void Report();
    void Deliver(const Event& e, bool begin);
};

}  // namespace engine
