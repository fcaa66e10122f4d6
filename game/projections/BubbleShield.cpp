/*
 * Runs a bubble whose growth is also its fuse: the end of the scale tween and the first trigger
 * contact both lead to Explode, and `exploded_` lets only one of them through. The burst hits its
 * surroundings, then destroys the object.
 */
#include "game/projections/BubbleShield.h"

#include "game/projections/ProjectionEffects.h"
#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/tween/Shortcuts.h"
#include "services/QVManager.h"
#include "services/SoundManager.h"

namespace douse {

void BubbleShield::Start() {
    transform().SetLocalScale({0, 0, 0});
    tween::DOScale(transform(), 1.5f, _timeToLive).SetEase(tween::Ease::OutQuad).OnComplete([this] { Explode(); });
}

void BubbleShield::OnTriggerEnter(engine::Collider& other) {
    if (exploded_) return;
    // Held by handle because the explosion hit in Explode may destroy this shape before its direct
    // hit.
    engine::Handle<engine::Collider> shape(&other);
    Explode();
    if (engine::Collider* c = shape.get()) OnCollision(*c, c->ClosestPoint(c->transform().position()));
}

void BubbleShield::Explode() {
    // Bursting is what ends the shield; a second shape in the same step finds it gone.
    if (exploded_) return;
    exploded_ = true;
    if (gearvane::SoundManager* s = ProjectionSound())
        s->PlayEffect("WaterBubble", 0.7f, engine::Random::Range(0.7f, 1.2f), "", 0.03f);
    const Vector3 center = transform().position();
    const float r = _explosionRadius;
    // All shapes are gathered as handles first, since hitting one may destroy another that is
    // still waiting its turn.
    std::vector<engine::Handle<engine::Collider>> shapes;
    for (engine::Collider* c : engine::Physics::OverlapSphere(center, r)) shapes.emplace_back(c);
    for (auto& h : shapes)
        if (engine::Collider* c = h.get()) OnCollisionExplosion(center, *c, 2 * r);
    SpawnEffect(_vfxExplosionImpact, center, 3.0f);
    engine::Destroy(&gameObject());
}

// Runs however the bubble is removed, so this effect also follows the impact effect of a burst.
void BubbleShield::OnDestroy() {
    WaterProjection::OnDestroy();
    SpawnEffect(_vfxExplosionDeath, transform().position(), 3.0f);
}

}  // namespace douse
