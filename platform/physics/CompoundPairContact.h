// Contacts between two small compounds (a candle is a capsule and a ball).  Bullet's
// compound-compound algorithm keeps its child pairs in a hashed cache it allocates per pair
// of objects and walks both shapes' trees with an allocated stack; for trees of one or two
// leaves the same tests run here in a direct loop over the leaf pairs, in the order that
// walk meets them, and the child pairs are kept in the order that cache keeps them, so the
// child algorithms, their manifolds and the manifolds' order come out as with Bullet's.
// Larger compounds, or ones without a tree, go to Bullet's algorithm.  Internal to this
// folder.
#pragma once

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

namespace engine::physics_detail {

class CompoundPairAlgorithm : public btActivatingCollisionAlgorithm {
public:
    CompoundPairAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                          const btCollisionObjectWrapper* b, btCollisionAlgorithmCreateFunc* bullets);
    ~CompoundPairAlgorithm() override;

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&, btManifoldResult*) override {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override;

    // Makes this algorithm for two small compounds, Bullet's for any other two.
    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithmCreateFunc* bullets = nullptr;
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                                                       const btCollisionObjectWrapper* b) override;
    };
    // A compound this algorithm takes: a tree of one or two leaves.
    static bool Fits(const btCollisionShape* shape);

private:
    struct ChildPair {
        int index0, index1;
        btCollisionAlgorithm* algorithm;
    };
    // The children's places and boxes in the world, found once a call and only when needed
    // (on the stack: the algorithm must fit the dispatcher's pool).
    struct Child {
        btTransform frame;
        btVector3 low, high;
        bool found = false;
    };
    using Children = Child[2][2];
    static const Child& ChildOf(Children& children, int side, int index, const btCollisionObjectWrapper* body);
    void ProcessLeaves(Children& children, int index0, int index1, const btCollisionObjectWrapper* body0,
                       const btCollisionObjectWrapper* body1, const btDispatcherInfo& info, btManifoldResult* result);
    void Drop(ChildPair& pair);
    void DropAll();

    btPersistentManifold* sharedManifold_;
    btCollisionAlgorithmCreateFunc* bullets_;
    btCollisionAlgorithm* fallback_ = nullptr;  // Bullet's, once a compound outgrew this one
    ChildPair pairs_[4];
    int pairCount_ = 0;
    int revision0_, revision1_;
    btManifoldArray manifoldScratch_;
};

// The compound shape of a wrapper known to hold one.
inline const btCompoundShape& CompoundOf(const btCollisionObjectWrapper* w) {
    return *static_cast<const btCompoundShape*>(w->getCollisionShape());
}

// Refreshes the points of a child algorithm's manifolds before new ones come, as Bullet's
// compound algorithms do (scratch is left empty).
void RefreshChildManifolds(btCollisionAlgorithm& child, btManifoldArray& scratch, btManifoldResult& result);

// Registers the algorithm with the dispatcher for compound/compound pairs (Bullet's stays
// behind it for the compounds it does not take).
void UseCompoundPairContacts(btCollisionDispatcher& dispatcher);

}  // namespace engine::physics_detail
