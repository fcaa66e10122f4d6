// Contacts of a ball with a box in closed form.  Bullet meets this pair with its general
// convex algorithm (an iterative closest-point search, and a penetration search once they
// overlap), the costliest part of the narrow phase in a level full of drops and bubbles
// over a box floor.  The results are those of that algorithm, to round-off (deep in
// overlap, to its penetration search's tolerance): the box keeps its collision margin as
// rounded edges, and points are added within the manifold's breaking distance.  (Ball and
// capsule already have a closed form in Bullet.)  Internal to this folder.
#pragma once

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>

namespace engine::physics_detail {

class SphereContactAlgorithm : public btActivatingCollisionAlgorithm {
public:
    SphereContactAlgorithm(btPersistentManifold* manifold, const btCollisionAlgorithmConstructionInfo& ci,
                           const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, bool swapped);
    ~SphereContactAlgorithm() override;

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&, btManifoldResult*) override {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (manifold_ && ownManifold_) manifolds.push_back(manifold_);
    }

    // Makes the algorithm for a ball (first) and a box, or for the two swapped.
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

// The point of a box (its core of half extents grown by the margin), in its own frame,
// nearest to a ball's centre there: the normal points from the box towards the centre,
// the distance is negative in overlap.
struct SphereContact {
    btVector3 normal;
    btVector3 pointOnShape;
    btScalar distance;
};
SphereContact SphereBoxContact(const btVector3& centre, btScalar radius, const btVector3& coreHalfExtents, btScalar margin);

// Registers the algorithm with the dispatcher for ball/box pairs (both orders).
void UseSphereContacts(btCollisionDispatcher& dispatcher);

}  // namespace engine::physics_detail
