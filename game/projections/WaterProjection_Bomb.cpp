/*
 * Runs the water bomb from fall to burst. FixedUpdate adds the extra weight until the first
 * contact calls Explode, which swaps the visuals, freezes the body and hands each nearby shape to
 * the inherited explosion hit. _hasExploded is what limits contacts to a single burst.
 */
#include "game/projections/WaterProjection_Bomb.h"

#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "services/QVManager.h"
#include "services/SoundManager.h"
#include "game/flow/GameFeel.h"

namespace douse {

void WaterProjection_Bomb::Awake() {
    WaterProjection::Awake();
    _sphereCollider = GetComponent<engine::SphereCollider>();
}

void WaterProjection_Bomb::FixedUpdate() {
    engine::SphereCollider* s = _sphereCollider.get();
    engine::Rigidbody* rb = s ? s->attachedRigidbody() : nullptr;
    if (rb) rb->AddForce(ExtraFallForce(), engine::ForceMode::Force);
}

// Uses the length of gravity and points it straight down, so the extra pull is vertical even if
// the world's gravity is tilted.
engine::Vector3 WaterProjection_Bomb::ExtraFallForce() const {
    return {0, -engine::Physics::gravity().magnitude(), 0};
}

void WaterProjection_Bomb::OnCollisionEnter(const engine::Collision&) {
    if (!_hasExploded) Explode();
}

// Does not test _hasExploded itself; OnCollisionEnter does, so a direct caller has to make that
// check.
void WaterProjection_Bomb::Explode() {
    gearvane::QVManager* qv = qvManager();
    if (gearvane::SoundManager* s = qv ? qv->soundManager.get() : nullptr)
        s->PlayEffect("WaterBubble", 0.7f, engine::Random::Range(0.7f, 1.2f), "", 0.03f);
    _hasExploded = true;
    GameFeel::Hit(GameFeel::Impact::Burst);
    if (fx::ParticleSystem* p = _bombParticle.get()) p->gameObject().SetActive(false);
    if (fx::ParticleSystem* p = _explosionParticle.get()) {
        p->gameObject().SetActive(true);
        p->Play();
    }
    // The object lives on for 3 s while the explosion plays. Kinematic holds it in place, and the
    // trigger setting stops its shape from blocking others.
    if (engine::SphereCollider* s = _sphereCollider.get()) {
        if (engine::Rigidbody* rb = s->attachedRigidbody()) rb->SetIsKinematic(true);
        s->SetIsTrigger(true);
    }
    const Vector3 center = transform().position();
    const float r = _targetedRadiusExplosion;
    // Shapes are sought within r but hit with 2 * r: at the default 10 the blast radius is 20, so
    // a shape at the edge of the search is only halfway out. The alive test matters because an
    // earlier hit in the loop may have ended a later shape.
    for (engine::Collider* c : engine::Physics::OverlapSphere(center, r))
        if (c && c->alive()) OnCollisionExplosion(center, *c, 2 * r);
    engine::Destroy(&gameObject(), 3.0f);
}

}  // namespace douse
