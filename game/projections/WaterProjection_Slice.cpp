/*
 * Forwards trigger entries to the base class's OnCollision as directed hits, while a timer set in
 * Awake bounds the blade's life.
 */
#include "game/projections/WaterProjection_Slice.h"

#include "platform/engine/Runtime.h"
#include "services/QVManager.h"

namespace douse {

void WaterProjection_Slice::Awake() {
    WaterProjection::Awake();
    _particleSystem = GetComponent<fx::ParticleSystem>();
    engine::Destroy(&gameObject(), 10.0f);
}

void WaterProjection_Slice::OnTriggerEnter(engine::Collider& other) {
    // The difference is not normalised: an offset of (3, 0, 4) from the player passes a vector of
    // length 5.
    OnCollision(transform().position() - PlayerPosition(), other);
}

}  // namespace douse
