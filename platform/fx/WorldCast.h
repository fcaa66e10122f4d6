// WorldCast: the one physics query the effects need - the first shape met by a ray
// or a moving sphere.  Implemented on the physics module's casts; an effect never
// touches physics internals.
#pragma once

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Math.h"

namespace engine {
class Collider;
class Runtime;
}

namespace fx {

using engine::Vector3;

struct CastHit {
    engine::GameObject* object = nullptr;
    engine::Collider* collider = nullptr;
    Vector3 point, normal;
    float distance = 0;
};

// Layers hit by default: every layer but "Ignore Raycast".
inline constexpr unsigned kDefaultRaycastLayers = ~(1u << engine::Layers::IgnoreRaycast);

// Casts against the physics world of a runtime; made once per step by an effect
// that casts many times (it finds the world once).
class WorldCaster {
public:
    explicit WorldCaster(engine::Runtime& runtime);
    // As CastAgainstWorld below.
    bool Cast(Vector3 origin, Vector3 direction, float maxDistance, float radius, unsigned layerMask, bool hitTriggers,
              CastHit& hit) const;

    struct Ray {
        Vector3 origin, direction;
        float maxDistance = 0, radius = 0;
    };
    // As Cast for each ray, in one go: hits[i].object is null where ray i meets nothing.
    // Cheaper than a Cast each when the rays lie close together, as a particle stream's do.
    void CastMany(const std::vector<Ray>& rays, unsigned layerMask, bool hitTriggers, std::vector<CastHit>& hits) const;

private:
    void* world_ = nullptr;
};

// First shape hit by a ball of `radius` moving from origin along the unit direction
// up to maxDistance (radius 0: a ray); the ball is traced by a ray along its path
// reaching `radius` further, so `distance` is where the ball's centre stops.  Trigger
// shapes are hit only when asked.  False when nothing is hit.
bool CastAgainstWorld(engine::Runtime& runtime, Vector3 origin, Vector3 direction, float maxDistance, float radius,
                      unsigned layerMask, bool hitTriggers, CastHit& hit);

// First shape carried by a rigid body that a ball of `radius` touches moving from origin
// along the unit direction within maxDistance; shapes without a body (floors, walls) let
// it through.  `distance` is where the ball's centre is then.  False when none.
bool SweepBodies(engine::Runtime& runtime, Vector3 origin, Vector3 direction, float maxDistance, float radius,
                 unsigned layerMask, bool hitTriggers, CastHit& hit);

}  // namespace fx
