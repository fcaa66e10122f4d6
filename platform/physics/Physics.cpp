/*
 * Forwards each static call to the physics world of the runtime that is current at that moment,
 * keeping no state here.
 */
#include "platform/physics/Physics.h"

#include "platform/engine/Runtime.h"

namespace engine::Physics {

PhysicsWorld& World() { return Runtime::Current().Service<PhysicsWorld>(); }
Vector3 gravity() { return World().gravity(); }
void SetGravity(Vector3 g) { World().SetGravity(g); }

// Sorted by distance from the centre to each shape's closest point, ties by instance id.
std::vector<Collider*> OverlapSphere(Vector3 center, float radius, unsigned layerMask, QueryTriggerInteraction q) {
    return World().OverlapSphere(center, radius, layerMask, q);
}

// On a miss, hit keeps its old contents; an infinite maxDistance is cut to 1e5.
bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, unsigned layerMask, QueryTriggerInteraction q) {
    return World().Raycast(origin, direction, hit, maxDistance, layerMask, q);
}

bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, unsigned layerMask, QueryTriggerInteraction q) {
    RaycastHit hit;
    return World().Raycast(origin, direction, hit, maxDistance, layerMask, q);
}

// Shapes the ball already touches at the origin (hit fraction 0) are skipped.
bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance, unsigned layerMask,
                QueryTriggerInteraction q) {
    return World().SphereCast(origin, radius, direction, hit, maxDistance, layerMask, q);
}

}  // namespace engine::Physics
