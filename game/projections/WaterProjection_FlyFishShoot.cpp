/*
 * Steers a projectile by physics and turns its first contact into an area hit. Offers from outside
 * set _target, which FixedUpdate reads to turn the body and then push it along its new heading.
 * With no target, neither happens and the body keeps its own motion. A collision leads to Explode,
 * which hits the surroundings and removes the object; the timer set in Awake covers a flight that
 * meets nothing.
 */
#include "game/projections/WaterProjection_FlyFishShoot.h"

#include "game/enemies/Enemy.h"
#include "game/projections/ProjectionEffects.h"
#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "services/QVManager.h"
#include "services/SoundManager.h"

namespace douse {

void WaterProjection_FlyFishShoot::Awake() {
    WaterProjection::Awake();
    _rb = GetComponent<engine::Rigidbody>();
    engine::Destroy(&gameObject(), 8.0f);
}

void WaterProjection_FlyFishShoot::OnPotentialTargetDetected(engine::Collider& collider) {
    Enemy* e = collider.gameObject().GetComponent<Enemy>();
    if (!e || e->IsDead()) return;
    // The handle yields null once the target object is gone, so the next living enemy offered is
    // taken whatever its distance.
    engine::GameObject* current = _target.get();
    if (!current) {
        _target = &e->gameObject();
        return;
    }
    const Vector3 me = transform().position();
    const float offered = (collider.transform().position() - me).sqrMagnitude();
    // Squared distances are enough for comparing: a target 5 away gives 25, an offer at 4 gives 16
    // and wins. A tie keeps the current target, which prevents flicker between equals.
    if (offered < (current->transform().position() - me).sqrMagnitude()) _target = &e->gameObject();
}

void WaterProjection_FlyFishShoot::FixedUpdate() {
    engine::GameObject* target = _target.get();
    if (!target) return;
    engine::Transform& t = target->transform();
    const Vector3 aim = t.position() + t.up() * _aimedHeightOffset;
    const Vector3 desired = (aim - transform().position()).normalized();
    const engine::Quaternion want = engine::Quaternion::LookRotation(desired, Vector3::up());
    const engine::Quaternion now = transform().rotation();
    const float angle = engine::Quaternion::Angle(now, want);
    // The fraction of the turn is limit over angle: with a limit of 5, a 20 degree error gives
    // 0.25, a 5 degree turn, while a 3 degree error is capped at 1 and closes fully. The zero test
    // avoids dividing by an angle of 0.
    transform().SetRotation(angle <= 0 ? want
                                       : engine::Quaternion::Slerp(now, want, std::min(1.0f, _maxDegreeRotationPerFixedUpdate / angle)));
    // The push follows the fish's own forward, not the line to the target, so the limited turn
    // rate bends the path into an arc.
    if (engine::Rigidbody* rb = _rb.get()) rb->AddForce(transform().forward() * _attractionForce, engine::ForceMode::Force);
}

void WaterProjection_FlyFishShoot::OnCollisionEnter(const engine::Collision&) { Explode(); }

void WaterProjection_FlyFishShoot::Explode() {
    if (gearvane::SoundManager* s = ProjectionSound())
        s->PlayEffect("KnockBack", 0.7f, engine::Random::Range(0.7f, 1.2f), "", 0.03f);
    const Vector3 center = transform().position();
    const float r = _explosionRadius;
    // Shapes are gathered within r but reported with 2 * r: the default 3 collects up to 3 units
    // away and passes 6. The alive test runs as each shape's turn comes, since an earlier hit may
    // have removed it.
    for (engine::Collider* c : engine::Physics::OverlapSphere(center, r))
        if (c && c->alive()) OnCollisionExplosion(center, *c, 2 * r);
    SpawnEffect(_vfxExplosion, center, 3.0f);
    engine::Destroy(&gameObject());
}

}  // namespace douse
