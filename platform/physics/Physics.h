// Physics: queries and settings of the current runtime's physics world, in the
// engines' usual static form (Physics::OverlapSphere, Physics::Raycast...).
#pragma once

#include <limits>
#include <vector>

#include "platform/physics/PhysicsWorld.h"

namespace engine {
namespace Physics {

// Every layer but "Ignore Raycast".
inline constexpr unsigned DefaultRaycastLayers = ~(1u << 2);
inline constexpr unsigned AllLayers = 0xFFFFFFFFu;
inline constexpr float Infinity = std::numeric_limits<float>::infinity();

PhysicsWorld& World();
Vector3 gravity();
void SetGravity(Vector3 g);

std::vector<Collider*> OverlapSphere(Vector3 center, float radius, unsigned layerMask = AllLayers,
                                     QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Infinity,
             unsigned layerMask = DefaultRaycastLayers, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Infinity,
             unsigned layerMask = DefaultRaycastLayers, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance = Infinity,
                unsigned layerMask = DefaultRaycastLayers, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

}  // namespace Physics
}  // namespace engine
