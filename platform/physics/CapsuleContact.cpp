#include "platform/physics/CapsuleContact.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include "platform/physics/SphereContact.h"

namespace engine::physics_detail {

// Algorithms come from the dispatcher's pool, whose blocks fit Bullet's largest.
static_assert(sizeof(CapsuleContactAlgorithm) <= sizeof(btConvexConvexAlgorithm));

namespace {
// Nearer than this between the segment and the box's core, Bullet's search turns to its
// penetration solver; the pair is left to both.
constexpr btScalar kCoreGap = 0.01f;
// A capsule parallel to the face or edge it meets (to this sine of the angle, 0.06 degrees)
// touches along a line: the search then picks a point of it that no closed form foresees
// (tilted by more, it finds the lower end as the closed form does), so it is left to the
// search.
constexpr btScalar kFlat = 1e-3f;

// Bullet's convex algorithm on the pair, as the dispatcher would run it.
void ConvexSearch(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1, btPersistentManifold& manifold,
                  btManifoldResult& result) {
    static btGjkEpaPenetrationDepthSolver penetration;  // holds no state
    const auto* shape0 = static_cast<const btConvexShape*>(body0->getCollisionShape());
    const auto* shape1 = static_cast<const btConvexShape*>(body1->getCollisionShape());
    btVoronoiSimplexSolver simplex;
    btGjkPairDetector detector(shape0, shape1, &simplex, &penetration);
    btGjkPairDetector::ClosestPointInput input;
    const btScalar reach =
        shape0->getMargin() + shape1->getMargin() + manifold.getContactBreakingThreshold() + result.m_closestPointDistanceThreshold;
    input.m_maximumDistanceSquared = reach * reach;
    input.m_transformA = body0->getWorldTransform();
    input.m_transformB = body1->getWorldTransform();
    detector.getClosestPoints(input, result, nullptr);
}
}  // namespace

SegmentNearest SegmentBoxNearest(const btVector3& centre, const btVector3& direction, btScalar halfLength, const btVector3& core) {
    // The squared distance along the segment is convex and quadratic between the places
    // where the segment crosses a slab of the box: the least of each piece's minimum.
    btScalar cuts[8];
    int n = 0;
    cuts[n++] = -halfLength;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(direction[i]) < 1e-9f) continue;
        for (btScalar side : {-1.0f, 1.0f})
            if (btScalar t = (side * core[i] - centre[i]) / direction[i]; t > -halfLength && t < halfLength) cuts[n++] = t;
    }
    cuts[n++] = halfLength;
    for (int i = 2; i < n - 1; ++i)  // at most six cuts: insertion
        for (int j = i; j > 1 && cuts[j] < cuts[j - 1]; --j) std::swap(cuts[j], cuts[j - 1]);
    SegmentNearest best{centre, std::numeric_limits<btScalar>::max()};
    for (int k = 0; k + 1 < n; ++k) {
        const btScalar from = cuts[k], to = cuts[k + 1], middle = (from + to) * 0.5f;
        btScalar curve = 0, slope = 0;  // of curve t^2 + 2 slope t
        for (int i = 0; i < 3; ++i) {
            const btScalar at = centre[i] + middle * direction[i];
            if (at > core[i]) slope += direction[i] * (centre[i] - core[i]);
            else if (at < -core[i]) slope += direction[i] * (centre[i] + core[i]);
            else continue;
            curve += direction[i] * direction[i];
        }
        const btScalar t = curve > 0 ? std::clamp(-slope / curve, from, to) : from;
        const btVector3 point = centre + direction * t;
        btVector3 nearest = point;
        nearest.setMax(-core);
        nearest.setMin(core);
        if (btScalar d = (point - nearest).length2(); d < best.distanceSquared) best = {point, d};
    }
    return best;
}

CapsuleContactAlgorithm::CapsuleContactAlgorithm(btPersistentManifold* manifold, const btCollisionAlgorithmConstructionInfo& ci,
                                                 const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, bool swapped)
    : btActivatingCollisionAlgorithm(ci, a, b), manifold_(manifold), swapped_(swapped) {}

CapsuleContactAlgorithm::~CapsuleContactAlgorithm() {
    if (ownManifold_ && manifold_) m_dispatcher->releaseManifold(manifold_);
}

void CapsuleContactAlgorithm::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                               const btDispatcherInfo&, btManifoldResult* result) {
    // Made at the first meeting, as Bullet's convex algorithm does (the same manifold order).
    if (!manifold_) {
        manifold_ = m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
        ownManifold_ = true;
    }
    result->setPersistentManifold(manifold_);
    const btCollisionObjectWrapper* capsuleSide = swapped_ ? body1 : body0;
    const btCollisionObjectWrapper* other = swapped_ ? body0 : body1;
    const auto* capsule = static_cast<const btCapsuleShape*>(capsuleSide->getCollisionShape());
    const auto* box = static_cast<const btBoxShape*>(other->getCollisionShape());
    const btTransform& frame = other->getWorldTransform();
    const btTransform& capsuleFrame = capsuleSide->getWorldTransform();
    const btVector3 centre = frame.invXform(capsuleFrame.getOrigin());
    const btVector3 direction = capsuleFrame.getBasis().getColumn(capsule->getUpAxis()) * frame.getBasis();
    const btVector3 core = box->getHalfExtentsWithoutMargin();
    const SegmentNearest nearest = SegmentBoxNearest(centre, direction, capsule->getHalfHeight(), core);
    const SphereContact c = SphereBoxContact(nearest.point, capsule->getRadius(), core, box->getMargin());
    if (nearest.distanceSquared < kCoreGap * kCoreGap || std::fabs(direction.dot(c.normal)) < kFlat) {
        ConvexSearch(body0, body1, *manifold_, *result);
    } else {
        btVector3 normal = frame.getBasis() * c.normal;
        btVector3 point = frame * c.pointOnShape;
        // The result takes the normal on the second body of this call, and a point on it.
        if (swapped_) {
            point += normal * c.distance;
            normal = -normal;
        }
        result->addContactPoint(normal, point, c.distance);
    }
    if (ownManifold_) result->refreshContactPoints();
}

btCollisionAlgorithm* CapsuleContactAlgorithm::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                                    const btCollisionObjectWrapper* a,
                                                                                    const btCollisionObjectWrapper* b) {
    void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CapsuleContactAlgorithm));
    return new (memory) CapsuleContactAlgorithm(ci.m_manifold, ci, a, b, m_swapped);
}

void UseCapsuleContacts(btCollisionDispatcher& dispatcher) {
    static CapsuleContactAlgorithm::CreateFunc capsuleFirst(false), capsuleSecond(true);
    dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &capsuleFirst);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &capsuleSecond);
}

}  // namespace engine::physics_detail
