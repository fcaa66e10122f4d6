#include "platform/physics/SphereContact.h"

#include <cmath>

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

namespace engine::physics_detail {

namespace {
// Below this distance between the centre and the shape's core the direction of the gap is
// lost to round-off; the overlap is then measured as a penetration.
constexpr btScalar kCoreGap = 1e-6f;
}  // namespace

SphereContact SphereBoxContact(const btVector3& centre, btScalar radius, const btVector3& core, btScalar margin) {
    btVector3 nearest = centre;
    nearest.setMax(-core);
    nearest.setMin(core);
    const btVector3 gap = centre - nearest;
    const btScalar length = gap.length();
    if (length > kCoreGap) {
        const btVector3 normal = gap / length;
        return {normal, nearest + normal * margin, length - margin - radius};
    }
    // Inside the core: out through the nearest face.
    int axis = 0;
    btScalar least = core[0] - std::fabs(centre[0]);
    for (int i = 1; i < 3; ++i)
        if (btScalar depth = core[i] - std::fabs(centre[i]); depth < least) {
            least = depth;
            axis = i;
        }
    const btScalar side = centre[axis] < 0 ? -1.0f : 1.0f;
    btVector3 normal(0, 0, 0);
    normal[axis] = side;
    btVector3 point = centre;
    point[axis] = side * (core[axis] + margin);
    return {normal, point, -least - margin - radius};
}

SphereContactAlgorithm::SphereContactAlgorithm(btPersistentManifold* manifold, const btCollisionAlgorithmConstructionInfo& ci,
                                               const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, bool swapped)
    : btActivatingCollisionAlgorithm(ci, a, b), manifold_(manifold), swapped_(swapped) {}

SphereContactAlgorithm::~SphereContactAlgorithm() {
    if (ownManifold_ && manifold_) m_dispatcher->releaseManifold(manifold_);
}

void SphereContactAlgorithm::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                              const btDispatcherInfo&, btManifoldResult* result) {
    // The manifold is made at the first meeting, as Bullet's convex algorithm does, so
    // manifolds (and the solver's order) come in the same order as with it.
    if (!manifold_) {
        manifold_ = m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
        ownManifold_ = true;
    }
    result->setPersistentManifold(manifold_);
    const btCollisionObjectWrapper* ball = swapped_ ? body1 : body0;
    const btCollisionObjectWrapper* other = swapped_ ? body0 : body1;
    const btScalar radius = static_cast<const btSphereShape*>(ball->getCollisionShape())->getRadius();
    const btTransform& frame = other->getWorldTransform();
    const btVector3 centre = frame.invXform(ball->getWorldTransform().getOrigin());
    const auto* box = static_cast<const btBoxShape*>(other->getCollisionShape());
    const SphereContact c = SphereBoxContact(centre, radius, box->getHalfExtentsWithoutMargin(), box->getMargin());
    btVector3 normal = frame.getBasis() * c.normal;
    btVector3 point = frame * c.pointOnShape;
    // The result takes the normal on the second body of this call, and a point on it.
    if (swapped_) {
        point += normal * c.distance;
        normal = -normal;
    }
    result->addContactPoint(normal, point, c.distance);
    if (ownManifold_) result->refreshContactPoints();
}

btCollisionAlgorithm* SphereContactAlgorithm::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                                   const btCollisionObjectWrapper* a,
                                                                                   const btCollisionObjectWrapper* b) {
    void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(SphereContactAlgorithm));
    return new (memory) SphereContactAlgorithm(ci.m_manifold, ci, a, b, m_swapped);
}

void UseSphereContacts(btCollisionDispatcher& dispatcher) {
    static SphereContactAlgorithm::CreateFunc ballFirst(false), ballSecond(true);
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &ballFirst);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &ballSecond);
}

}  // namespace engine::physics_detail
