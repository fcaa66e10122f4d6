/*
 * Runs the contact step for two compounds of one or two leaves, keeping a child algorithm for each
 * pair of children whose boxes have met. A call first refreshes the points the kept pairs already
 * hold, then tests the leaves tree against tree, hands the meeting ones to their child algorithms,
 * and last drops the pairs whose world boxes have parted. The children's world frames and boxes
 * live in a table on the stack that both later stages fill on demand. Once a compound stops
 * fitting, the object hands its work to one of Bullet's own algorithms and stays with it.
 */
#include "platform/physics/CompoundPairContact.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <LinearMath/btAabbUtil2.h>

namespace engine::physics_detail {

// Algorithms come from the dispatcher's pool, whose blocks fit Bullet's largest.
static_assert(sizeof(CompoundPairAlgorithm) <= sizeof(btCompoundCompoundCollisionAlgorithm));

namespace {
// The leaves of a tree of one or two, in the order Bullet's tree walk pops them.
int LeavesOf(const btDbvt& tree, const btDbvtNode* leaves[2]) {
    // The root must not be null; Fits is what establishes that, and also that an inner root has
    // two leaves as its children.
    const btDbvtNode* root = tree.m_root;
    if (root->isleaf()) {
        leaves[0] = root;
        return 1;
    }
    // Bullet pushes child 0 before child 1 and pops from the top, so child 1 comes out first. This
    // order decides the order in which child algorithms and their manifolds are made.
    leaves[0] = root->childs[1];
    leaves[1] = root->childs[0];
    return 2;
}

// Bullet's test of two leaves, the second's box carried into the first's frame.
bool LeavesMeet(const btDbvtAabbMm& a, const btDbvtAabbMm& b, const btTransform& xform, btScalar threshold) {
    btVector3 low, high;
    // Turning a box gives a larger axis-aligned box around it, so this test can pass for leaves
    // that do not touch; ProcessLeaves tests again with boxes found in the world. The threshold
    // widens only one of the two boxes, so it counts once in the gap.
    btTransformAabb(b.Mins(), b.Maxs(), 0.f, xform, low, high);
    const btVector3 grow(threshold, threshold, threshold);
    return Intersect(a, btDbvtAabbMm::FromMM(low - grow, high + grow));
}
}  // namespace

// A manifold without points has nothing to refresh and is passed over. The result is pointed at
// one manifold at a time and set back to null, so that it does not go on naming a child's manifold
// after the call.
void RefreshChildManifolds(btCollisionAlgorithm& child, btManifoldArray& scratch, btManifoldResult& result) {
    scratch.resize(0);
    child.getAllContactManifolds(scratch);
    for (int m = 0; m < scratch.size(); ++m)
        if (scratch[m]->getNumContacts()) {
            result.setPersistentManifold(scratch[m]);
            result.refreshContactPoints();
            result.setPersistentManifold(nullptr);
        }
    scratch.resize(0);
}

// The shape must already be known to be a compound, since the cast is unchecked. An empty tree is
// turned down before its root is read. With at most two children the child indices are 0 and 1,
// which is what lets the tables here have two places a side.
bool CompoundPairAlgorithm::Fits(const btCollisionShape* shape) {
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    const btDbvt* tree = compound->getDynamicAabbTree();
    if (!tree || !tree->m_root || compound->getNumChildShapes() > 2) return false;
    return tree->m_root->isleaf() || (tree->m_root->childs[0]->isleaf() && tree->m_root->childs[1]->isleaf());
}

// No child algorithm is made yet; that waits for the first pair of leaves that meets. The
// revisions are noted now so that the first processCollision can tell whether a compound changed
// in between.
CompoundPairAlgorithm::CompoundPairAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                                             const btCollisionObjectWrapper* b, btCollisionAlgorithmCreateFunc* bullets)
    : btActivatingCollisionAlgorithm(ci, a, b),
      sharedManifold_(ci.m_manifold),
      bullets_(bullets),
      revision0_(CompoundOf(a).getUpdateRevision()),
      revision1_(CompoundOf(b).getUpdateRevision()) {}

// The child algorithms and the fallback sit in memory owned by the dispatcher, so they are
// destroyed by hand and the block is then given back, in that order.
CompoundPairAlgorithm::~CompoundPairAlgorithm() {
    DropAll();
    if (fallback_) {
        fallback_->~btCollisionAlgorithm();
        m_dispatcher->freeCollisionAlgorithm(fallback_);
    }
}

// The entry stays in pairs_ with a null algorithm. The caller must take it out or reset the count
// before anything walks the pairs again, because those walks use the pointer unchecked.
void CompoundPairAlgorithm::Drop(ChildPair& pair) {
    pair.algorithm->~btCollisionAlgorithm();
    m_dispatcher->freeCollisionAlgorithm(pair.algorithm);
    pair.algorithm = nullptr;
}

void CompoundPairAlgorithm::DropAll() {
    for (int i = 0; i < pairCount_; ++i) Drop(pairs_[i]);
    pairCount_ = 0;
}

// The manifolds come out in the order of pairs_, which is why the way entries are removed matters.
void CompoundPairAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
    if (fallback_) return fallback_->getAllContactManifolds(manifolds);
    for (int i = 0; i < pairCount_; ++i) pairs_[i].algorithm->getAllContactManifolds(manifolds);
}

// The reference points into the caller's table, so it holds for as long as that table does. The
// index is that of the child in the compound, not of the leaf in the tree.
const CompoundPairAlgorithm::Child& CompoundPairAlgorithm::ChildOf(Children& children, int side, int index,
                                                                   const btCollisionObjectWrapper* body) {
    Child& c = children[side][index];
    if (!c.found) {
        const btCompoundShape& compound = CompoundOf(body);
        c.frame = body->getWorldTransform() * compound.getChildTransform(index);
        compound.getChildShape(index)->getAabb(c.frame, c.low, c.high);
        c.found = true;
    }
    return c;
}

void CompoundPairAlgorithm::ProcessLeaves(Children& children, int index0, int index1, const btCollisionObjectWrapper* body0,
                                          const btCollisionObjectWrapper* body1, const btDispatcherInfo& info, btManifoldResult* result) {
    const btCollisionShape* shape0 = CompoundOf(body0).getChildShape(index0);
    const btCollisionShape* shape1 = CompoundOf(body1).getChildShape(index1);
    const Child& c0 = ChildOf(children, 0, index0, body0);
    const Child& c1 = ChildOf(children, 1, index1, body1);
    const btTransform &frame0 = c0.frame, &frame1 = c1.frame;
    const btScalar threshold = result->m_closestPointDistanceThreshold;
    const btVector3 grow(threshold, threshold, threshold);
    // This global hook may be unset; when set, a false answer keeps the two children from being
    // processed.
    if (gCompoundCompoundChildShapePairCallback && !gCompoundCompoundChildShapePairCallback(shape0, shape1)) return;
    // Widening one box by the threshold covers the whole gap: with a threshold of 0.5, boxes 0.3
    // apart along an axis still count as meeting on it.
    if (!TestAabbAgainstAabb2(c0.low - grow, c0.high + grow, c1.low, c1.high)) return;
    btCollisionObjectWrapper child0(body0, shape0, body0->getCollisionObject(), frame0, -1, index0);
    btCollisionObjectWrapper child1(body1, shape1, body1->getCollisionObject(), frame1, -1, index1);
    btCollisionAlgorithm* algorithm = nullptr;
    // Such an algorithm gets no shared manifold and stays out of pairs_, so a query leaves the
    // kept contacts' bookkeeping alone. It is destroyed at the end of this method.
    const bool closestOnly = threshold > 0;  // a query: an algorithm for this call alone
    if (closestOnly) {
        algorithm = m_dispatcher->findAlgorithm(&child0, &child1, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
    } else {
        for (int i = 0; i < pairCount_ && !algorithm; ++i)
            if (pairs_[i].index0 == index0 && pairs_[i].index1 == index1) algorithm = pairs_[i].algorithm;
        if (!algorithm) {
            algorithm = m_dispatcher->findAlgorithm(&child0, &child1, sharedManifold_, BT_CONTACT_POINT_ALGORITHMS);
            // Four places are enough: two children a side give at most four index pairs, and the
            // search above keeps a pair from being entered twice.
            pairs_[pairCount_++] = {index0, index1, algorithm};
        }
    }
    // child0 and child1 are locals of this call. The result gets its former wrappers back below so
    // that it does not keep pointers to them after the return.
    const btCollisionObjectWrapper* was0 = result->getBody0Wrap();
    const btCollisionObjectWrapper* was1 = result->getBody1Wrap();
    result->setBody0Wrap(&child0);
    result->setBody1Wrap(&child1);
    result->setShapeIdentifiersA(-1, index0);
    result->setShapeIdentifiersB(-1, index1);
    algorithm->processCollision(&child0, &child1, info, result);
    result->setBody0Wrap(was0);
    result->setBody1Wrap(was1);
    if (closestOnly) {
        algorithm->~btCollisionAlgorithm();
        m_dispatcher->freeCollisionAlgorithm(algorithm);
    }
}

void CompoundPairAlgorithm::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                             const btDispatcherInfo& info, btManifoldResult* result) {
    // The change to the fallback is one way: even if the compounds shrink again, it stays until
    // the destructor. The child algorithms go first, since the fallback makes its own and
    // getAllContactManifolds then asks only the fallback.
    if (!fallback_ && !(Fits(body0->getCollisionShape()) && Fits(body1->getCollisionShape()))) {
        DropAll();
        btCollisionAlgorithmConstructionInfo ci(m_dispatcher, 0);
        ci.m_manifold = sharedManifold_;
        fallback_ = bullets_->CreateCollisionAlgorithm(ci, body0, body1);
    }
    if (fallback_) return fallback_->processCollision(body0, body1, info, result);

    const btCompoundShape& compound0 = CompoundOf(body0);
    const btCompoundShape& compound1 = CompoundOf(body1);
    // After a change to a compound an index may stand for another shape or place, so algorithms
    // kept under the old indices cannot be reused.
    if (compound0.getUpdateRevision() != revision0_ || compound1.getUpdateRevision() != revision1_) {
        DropAll();
        revision0_ = compound0.getUpdateRevision();
        revision1_ = compound1.getUpdateRevision();
    }
    // This comes before the leaves are processed, so old points are brought up to the bodies'
    // present places before new ones are added.
    for (int i = 0; i < pairCount_; ++i) RefreshChildManifolds(*pairs_[i].algorithm, manifoldScratch_, *result);

    Children children;
    // The leaf volumes are in their own compound's space; this takes the second compound's space
    // into the first's.
    const btTransform xform = body0->getWorldTransform().inverse() * body1->getWorldTransform();
    const btDbvtNode *leaves0[2], *leaves1[2];
    const int count0 = LeavesOf(*compound0.getDynamicAabbTree(), leaves0);
    const int count1 = LeavesOf(*compound1.getDynamicAabbTree(), leaves1);
    // The second compound's leaves form the outer loop. With two leaves a side, the tree children
    // meet as (1,1), (0,1), (1,0), (0,0), the first number being body0's.
    for (int j = 0; j < count1; ++j)
        for (int i = 0; i < count0; ++i)
            if (LeavesMeet(leaves0[i]->volume, leaves1[j]->volume, xform, result->m_closestPointDistanceThreshold))
                ProcessLeaves(children, leaves0[i]->dataAsInt, leaves1[j]->dataAsInt, body0, body1, info, result);

    // Child pairs whose boxes parted are dropped; the last pair takes a dropped one's place,
    // as in Bullet's pair cache.
    const btScalar threshold = result->m_closestPointDistanceThreshold;
    const btVector3 grow(threshold, threshold, threshold);
    // Dropped pairs are remembered by key, not by place, because removal moves entries. Pair (1,0)
    // has key 4 and pair (0,1) has key 1, so no two pairs share one.
    int dropped[4], droppedCount = 0;
    for (int i = 0; i < pairCount_; ++i) {
        const Child& c0 = ChildOf(children, 0, pairs_[i].index0, body0);
        const Child& c1 = ChildOf(children, 1, pairs_[i].index1, body1);
        if (!TestAabbAgainstAabb2(c0.low - grow, c0.high + grow, c1.low, c1.high)) {
            Drop(pairs_[i]);
            dropped[droppedCount++] = pairs_[i].index0 * 4 + pairs_[i].index1;
        }
    }
    for (int d = 0; d < droppedCount; ++d)
        for (int i = 0; i < pairCount_; ++i)
            if (pairs_[i].index0 * 4 + pairs_[i].index1 == dropped[d]) {
                // Say places 0 and 2 of three were dropped. The first removal copies place 2 to
                // place 0, leaving two entries; the second finds its key at place 0 and copies
                // place 1 there, leaving the one live pair.
                pairs_[i] = pairs_[--pairCount_];
                break;
            }
}

btCollisionAlgorithm* CompoundPairAlgorithm::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                                  const btCollisionObjectWrapper* a,
                                                                                  const btCollisionObjectWrapper* b) {
    // bullets must be set before the dispatcher asks for an algorithm; it serves here and is also
    // handed on for a later fallback.
    if (!Fits(a->getCollisionShape()) || !Fits(b->getCollisionShape())) return bullets->CreateCollisionAlgorithm(ci, a, b);
    void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CompoundPairAlgorithm));
    return new (memory) CompoundPairAlgorithm(ci, a, b, bullets);
}

void UseCompoundPairContacts(btCollisionDispatcher& dispatcher) {
    // The dispatcher keeps only a pointer to the create function, so both objects are static and
    // outlive the call.
    static btCompoundCompoundCollisionAlgorithm::CreateFunc bullets;
    static CompoundPairAlgorithm::CreateFunc small;
    small.bullets = &bullets;
    dispatcher.registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, COMPOUND_SHAPE_PROXYTYPE, &small);
}

}  // namespace engine::physics_detail
