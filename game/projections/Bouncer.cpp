/*
 * Samples the velocity before each physics step, because the solver has already altered it when
 * OnCollisionEnter runs, and bounces from that sample.
 */
#include "game/projections/Bouncer.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace douse {

void Bouncer::Awake() { rb_ = GetComponent<engine::Rigidbody>(); }

void Bouncer::FixedUpdate() {
    if (engine::Rigidbody* rb = rb_.get()) before_ = rb->velocity();
}

void Bouncer::OnCollisionEnter(const engine::Collision& collision) {
    engine::Rigidbody* rb = rb_.get();
    if (!rb || rb->isKinematic() || collision.contactCount() == 0) return;
    engine::Vector3 n = collision.GetContact(0).normal.normalized();
    float into = engine::Vector3::Dot(before_, n);
    if (into > 0) {
        n = -n;
        into = -into;
    }
    if (into >= -1e-3f) return;
    // With n = (0, 1, 0), bounciness 0.7 and before_ = (3, -10, 0), into is -10 and the result is
    // (3, 7, 0).
    rb->SetVelocity(before_ - n * ((1 + bounciness) * into));
}

}  // namespace douse
