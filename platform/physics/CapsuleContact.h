// Contacts of a capsule with a box in closed form.  Bullet meets this pair (a candle on the
// ground) with its general convex algorithm, an iterative closest-point search.  The
// capsule is a segment grown by its radius and the box a core grown by its margin, so the
// nearest points are those of the segment and the core, found exactly; the manifold gets
// the same point, normal and distance as with that search, within its tolerance, and keeps
// its points as Bullet keeps them.  Two cases go to Bullet's own search: the segment within
// a centimetre of the core (the capsule sunk past its radius), where its penetration
// solver's depth has no cheap closed form, and a capsule lying exactly along a face or edge,
// which touches along a line where the search picks a point of its own.
// (Capsule with capsule or ball already has a closed form in Bullet.)  Internal to this
// folder.
#pragma once

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>

namespace engine::physics_detail {

class CapsuleContactAlgorithm : public btActivatingCollisionAlgorithm {
public:
    CapsuleContactAlgorithm(btPersistentManifold* manifold, const btCollisionAlgorithmConstructionInfo& ci,
                            const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, bool swapped);
    ~CapsuleContactAlgorithm() override;

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&, btManifoldResult*) override {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (manifold_ && ownManifold_) manifolds.push_back(manifold_);
    }

    // Makes the algorithm for a capsule (first) and a box, or for the two swapped.
    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        explicit CreateFunc(bool swapped) { m_swapped = swapped; }
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                                                       const btCollisionObjectWrapper* b) override;
    };

private:
    btPersistentManifold* manifold_;
    bool ownManifold_ = false;
    bool swapped_;
};

// The point of a segment (centre, unit direction, half length), in a box's frame, nearest
// to the box's core of half extents, and its squared distance from the core (zero when
// they meet).
struct SegmentNearest {
    btVector3 point;
    btScalar distanceSquared;
};
SegmentNearest SegmentBoxNearest(const btVector3& centre, const btVector3& direction, btScalar halfLength, const btVector3& coreHalfExtents);

// Registers the algorithm with the dispatcher for capsule/box pairs (both orders).
void UseCapsuleContacts(btCollisionDispatcher& dispatcher);

}  // namespace engine::physics_detail
