// Contacts of a small compound (a candle is a capsule and a ball) with a ball, a box or a
// capsule.  Bullet's compound algorithm walks the compound's tree with a stack of its own
// and finds the other shape's box once per child and again when it sorts out parted
// children; for trees of one or two leaves the same tests run here in a direct loop over
// the leaves, in the order that walk meets them, each box found once.  The children's
// algorithms, manifolds, part ids and the manifolds' order are those of Bullet's.  Larger
// compounds go to Bullet's algorithm.  Internal to this folder.
#pragma once

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

namespace engine::physics_detail {

class CompoundContactAlgorithm : public btActivatingCollisionAlgorithm {
public:
    CompoundContactAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                             const btCollisionObjectWrapper* b, bool swapped);
    ~CompoundContactAlgorithm() override;

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&, btManifoldResult*) override {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override;

    // Makes this algorithm for a small compound (first, or second when swapped) and a
    // convex shape, Bullet's for a larger compound.
    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithmCreateFunc* bullets = nullptr;
        explicit CreateFunc(bool swapped) { m_swapped = swapped; }
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                                                       const btCollisionObjectWrapper* b) override;
    };

private:
    // The children's places and boxes in the world and the other shape's box, found once a
    // call and only when needed (on the stack: the algorithm must fit the dispatcher's pool).
    struct Boxes {
        btTransform frame[2];
        btVector3 low[2], high[2];
        bool found[2] = {false, false};
        btVector3 otherLow, otherHigh;
        bool otherFound = false;
    };
    void FindChild(Boxes& boxes, int index, const btCollisionObjectWrapper* compound) const;
    void FindOther(Boxes& boxes, const btCollisionObjectWrapper* other) const;
    void ProcessChild(Boxes& boxes, int index, const btCollisionObjectWrapper* compound, const btCollisionObjectWrapper* other,
                      const btDispatcherInfo& info, btManifoldResult* result);
    void DropAll();

    btPersistentManifold* sharedManifold_;
    btCollisionAlgorithm* fallback_ = nullptr;  // Bullet's, once the compound outgrew this one
    btCollisionAlgorithm* children_[2] = {nullptr, nullptr};
    int revision_;
    bool swapped_;
    btManifoldArray manifoldScratch_;
};

// Registers the algorithm with the dispatcher for a compound with a ball, a box or a
// capsule (both orders; Bullet's stays behind it for the compounds it does not take).
void UseCompoundContacts(btCollisionDispatcher& dispatcher);

}  // namespace engine::physics_detail
