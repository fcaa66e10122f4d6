// ParticleCollisionEvent: one particle touching a shape during a physics step, as
// handed out by ParticleSystem::GetCollisionEvents.
#pragma once

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace engine {

class Collider;

struct ParticleCollisionEvent {
    Vector3 intersection;   // world point where the particle met the shape
    Vector3 normal;         // surface normal there, pointing out of the shape
    Vector3 velocity;       // particle velocity just before the contact
    Handle<GameObject> colliderObject;  // the object of the shape hit
    Collider* collider = nullptr;       // the shape hit (valid during the step's reports)
};

}  // namespace engine
