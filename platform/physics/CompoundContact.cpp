/*
 * Collides a compound of one or two children with a sphere, box or capsule by running a separate
 * algorithm for each child that comes near. These algorithms are kept in children_ from call to
 * call, made when a child's box first meets the other shape's and destroyed when the boxes part or
 * the compound is edited. Each call refreshes the kept contacts first, then processes the children
 * found through the compound's tree, then lets go of the parted ones. A compound that does not
 * pass CompoundPairAlgorithm::Fits is handed whole to Bullet's compound algorithm instead.
 */
#include "platform/physics/CompoundContact.h"

#include <initializer_list>

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <LinearMath/btAabbUtil2.h>

#include "platform/physics/CompoundPairContact.h"

namespace engine::physics_detail {

// Algorithms come from the dispatcher's pool, whose blocks fit Bullet's largest.
static_assert(sizeof(CompoundContactAlgorithm) <= sizeof(btCompoundCompoundCollisionAlgorithm));

// Children get no algorithm yet; ProcessChild makes them on demand. The revision is noted now so
// that the first processCollision does not take the compound for an edited one.
CompoundContactAlgorithm::CompoundContactAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                                                   const btCollisionObjectWrapper* b, bool swapped)
    : btActivatingCollisionAlgorithm(ci, a, b),
      sharedManifold_(ci.m_manifold),
      revision_(CompoundOf(swapped ? b : a).getUpdateRevision()),
      swapped_(swapped) {}

CompoundContactAlgorithm::~CompoundContactAlgorithm() {
    DropAll();
    if (fallback_) {
        fallback_->~btCollisionAlgorithm();
        m_dispatcher->freeCollisionAlgorithm(fallback_);
    }
}

// The algorithms live in memory from the dispatcher, so the destructor is called by hand before
// the block goes back. Nulling the slot lets ProcessChild make a new one and makes a second
// DropAll harmless.
void CompoundContactAlgorithm::DropAll() {
    for (btCollisionAlgorithm*& child : children_)
        if (child) {
            child->~btCollisionAlgorithm();
            m_dispatcher->freeCollisionAlgorithm(child);
            child = nullptr;
        }
}

// Making the fallback empties children_, so manifolds come from one source or the other and none
// is listed twice.
void CompoundContactAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
    if (fallback_) return fallback_->getAllContactManifolds(manifolds);
    for (btCollisionAlgorithm* child : children_)
        if (child) child->getAllContactManifolds(manifolds);
}

// Boxes lives for one processCollision call, in which nothing moves, so a child's world frame and
// bounds are worked out at most once and shared by ProcessChild and the parting loop.
void CompoundContactAlgorithm::FindChild(Boxes& boxes, int index, const btCollisionObjectWrapper* compound) const {
    if (boxes.found[index]) return;
    const btCompoundShape& shape = CompoundOf(compound);
    boxes.frame[index] = compound->getWorldTransform() * shape.getChildTransform(index);
    shape.getChildShape(index)->getAabb(boxes.frame[index], boxes.low[index], boxes.high[index]);
    boxes.found[index] = true;
}

void CompoundContactAlgorithm::FindOther(Boxes& boxes, const btCollisionObjectWrapper* other) const {
    if (boxes.otherFound) return;
    other->getCollisionShape()->getAabb(other->getWorldTransform(), boxes.otherLow, boxes.otherHigh);
    boxes.otherFound = true;
}

void CompoundContactAlgorithm::ProcessChild(Boxes& boxes, int index, const btCollisionObjectWrapper* compound,
                                            const btCollisionObjectWrapper* other, const btDispatcherInfo& info,
                                            btManifoldResult* result) {
    const btCompoundShape& shape = CompoundOf(compound);
    const btCollisionShape* childShape = shape.getChildShape(index);
    if (gCompoundChildShapePairCallback && !gCompoundChildShapePairCallback(other->getCollisionShape(), childShape)) return;
    FindChild(boxes, index, compound);
    FindOther(boxes, other);
    const btScalar threshold = result->m_closestPointDistanceThreshold;
    const btVector3 grow(threshold, threshold, threshold);
    // Only the child's box is grown. With a threshold of 0.1, a child ending at x = 1.0 still
    // meets a shape starting at 1.05, since 1.1 reaches past it; with a threshold of 0 it returns
    // here.
    if (!TestAabbAgainstAabb2(boxes.low[index] - grow, boxes.high[index] + grow, boxes.otherLow, boxes.otherHigh)) return;
    btTransform preTransform = shape.getChildTransform(index);
    if (compound->m_preTransform) preTransform = preTransform * *compound->m_preTransform;
    btCollisionObjectWrapper child(compound, childShape, compound->getCollisionObject(), boxes.frame[index], preTransform, -1, index);
    btCollisionAlgorithm* algorithm;
    const bool closestOnly = threshold > 0;  // a query: an algorithm for this call alone
    if (closestOnly) {
        // A query's algorithm gets no manifold and is freed at the end of this call, so it never
        // enters children_.
        algorithm = m_dispatcher->findAlgorithm(&child, other, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
    } else {
        if (!children_[index]) children_[index] = m_dispatcher->findAlgorithm(&child, other, sharedManifold_, BT_CONTACT_POINT_ALGORITHMS);
        algorithm = children_[index];
    }
    // The result may hold the compound on either side, whatever the order of this call, so the
    // side is found by comparing collision objects. The child's index goes to the same side.
    const bool first = result->getBody0Internal() == compound->getCollisionObject();
    const btCollisionObjectWrapper* was = first ? result->getBody0Wrap() : result->getBody1Wrap();
    if (first) {
        result->setBody0Wrap(&child);
        result->setShapeIdentifiersA(-1, index);
    } else {
        result->setBody1Wrap(&child);
        result->setShapeIdentifiersB(-1, index);
    }
    // The child comes first here even when swapped_ is set, matching the order given to
    // findAlgorithm.
    algorithm->processCollision(&child, other, info, result);
    // The child wrapper is a local of this method; without putting the old one back, the result
    // would keep a pointer to a dead object.
    if (first) result->setBody0Wrap(was);
    else result->setBody1Wrap(was);
    if (closestOnly) {
        algorithm->~btCollisionAlgorithm();
        m_dispatcher->freeCollisionAlgorithm(algorithm);
    }
}

void CompoundContactAlgorithm::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                                const btDispatcherInfo& info, btManifoldResult* result) {
    const btCollisionObjectWrapper* compound = swapped_ ? body1 : body0;
    const btCollisionObjectWrapper* other = swapped_ ? body0 : body1;
    // Tested on each call because the compound can change after this algorithm was made. Once the
    // fallback exists it serves until destruction, even if the shape would fit again. The children
    // go first, so their contacts do not stand beside the fallback's.
    if (!fallback_ && !CompoundPairAlgorithm::Fits(compound->getCollisionShape())) {
        DropAll();
        btCollisionAlgorithmConstructionInfo ci(m_dispatcher, 0);
        ci.m_manifold = sharedManifold_;
        if (swapped_) fallback_ = btCompoundCollisionAlgorithm::SwappedCreateFunc().CreateCollisionAlgorithm(ci, body0, body1);
        else fallback_ = btCompoundCollisionAlgorithm::CreateFunc().CreateCollisionAlgorithm(ci, body0, body1);
    }
    if (fallback_) return fallback_->processCollision(body0, body1, info, result);

    const btCompoundShape& shape = CompoundOf(compound);
    // After an edit an index may mean another child, so algorithms made for the old ones are
    // dropped. This comes before the refresh, which then touches only those still valid.
    if (shape.getUpdateRevision() != revision_) {
        DropAll();
        revision_ = shape.getUpdateRevision();
    }
    // Covers the kept children that the box tests below may skip, whose old points would otherwise
    // go without a refresh in this call.
    for (btCollisionAlgorithm* child : children_)
        if (child) RefreshChildManifolds(*child, manifoldScratch_, *result);

    // The other shape's box in the compound's frame against the leaves, in the order
    // Bullet's tree walk pops them.
    const btTransform otherInCompound = compound->getWorldTransform().inverse() * other->getWorldTransform();
    // Leaf volumes are in the compound's own frame, so the other shape's box is taken there too.
    // ProcessChild tests again with world boxes, and both tests must pass.
    btVector3 low, high;
    other->getCollisionShape()->getAabb(otherInCompound, low, high);
    const btScalar threshold = result->m_closestPointDistanceThreshold;
    const btVector3 grow(threshold, threshold, threshold);
    const btDbvtVolume bounds = btDbvtVolume::FromMM(low - grow, high + grow);
    const btDbvtNode* root = shape.getDynamicAabbTree()->m_root;
    const btDbvtNode* leaves[2] = {root, nullptr};
    // With a single child the root is itself the leaf and the second entry stays null. With two,
    // the root is internal and childs[1] goes first; changing the order would change the order in
    // which contacts are made.
    if (root->isinternal()) {
        leaves[0] = root->childs[1];
        leaves[1] = root->childs[0];
    }
    Boxes boxes;
    if (Intersect(root->volume, bounds))
        for (const btDbvtNode* leaf : leaves)
            if (leaf && Intersect(leaf->volume, bounds)) ProcessChild(boxes, leaf->dataAsInt, compound, other, info, result);

    // Children whose boxes parted from the other's lose their algorithms.
    for (int i = 0; i < 2; ++i) {
        // Also reaches children the tree test passed over, whose boxes are found only now. The
        // boxes are not grown here, so a child merely within a query's threshold still loses its
        // kept algorithm.
        if (!children_[i]) continue;
        FindChild(boxes, i, compound);
        FindOther(boxes, other);
        if (!TestAabbAgainstAabb2(boxes.low[i], boxes.high[i], boxes.otherLow, boxes.otherHigh)) {
            children_[i]->~btCollisionAlgorithm();
            m_dispatcher->freeCollisionAlgorithm(children_[i]);
            children_[i] = nullptr;
        }
    }
}

btCollisionAlgorithm* CompoundContactAlgorithm::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                                     const btCollisionObjectWrapper* a,
                                                                                     const btCollisionObjectWrapper* b) {
    // The compound is the second shape when swapped. One that does not fit at creation gets
    // Bullet's algorithm directly, without this class in between.
    if (!CompoundPairAlgorithm::Fits((m_swapped ? b : a)->getCollisionShape())) return bullets->CreateCollisionAlgorithm(ci, a, b);
    void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CompoundContactAlgorithm));
    return new (memory) CompoundContactAlgorithm(ci, a, b, m_swapped);
}

// The create functions are static because the dispatcher keeps pointers to them. Both orders of
// each pair are registered, and the bullets pointers are set before that, as
// CreateCollisionAlgorithm uses them without a test.
void UseCompoundContacts(btCollisionDispatcher& dispatcher) {
    static btCompoundCollisionAlgorithm::CreateFunc bulletsFirst;
    static btCompoundCollisionAlgorithm::SwappedCreateFunc bulletsSecond;
    static CompoundContactAlgorithm::CreateFunc compoundFirst(false), compoundSecond(true);
    compoundFirst.bullets = &bulletsFirst;
    compoundSecond.bullets = &bulletsSecond;
    for (int convex : {SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE}) {
        dispatcher.registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, convex, &compoundFirst);
        dispatcher.registerCollisionCreateFunc(convex, COMPOUND_SHAPE_PROXYTYPE, &compoundSecond);
    }
}

}  // namespace engine::physics_detail
