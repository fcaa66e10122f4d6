/*
 * Turns a contact into a bounce sound or a single burst, by the tag of the object touched. The
 * burst first switches off the fish's own collider and picture and hands the explosion effect to
 * the level, then passes each live shape in range to OnCollisionExplosion. That method picks the
 * response from the components it finds, and being virtual it lets a derived class change the
 * response while keeping the burst itself.
 */
#include "game/projections/Projection_PufferFish.h"

#include "game/enemies/Boss.h"
#include "game/enemies/BossFlame.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/EnemyFlame.h"
#include "game/projections/Interactibles.h"
#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "services/QVManager.h"
#include "services/SoundManager.h"
#include "game/flow/GameFeel.h"

namespace douse {

namespace {
constexpr engine::ForceMode kImpulse = engine::ForceMode::Impulse;
}

void Projection_PufferFish::Explode(engine::Collider& other) {
    if (!other.gameObject().CompareTag("Enemy")) {
        if (gearvane::SoundManager* s = Sound())
            s->PlayEffect("Bounce", 0.3f, engine::Random::Range(0.7f, 1.2f), &transform(), 50.0f, false, Key(), 0.03f);
        return;
    }
    if (_hasExploded) return;
    if (engine::SphereCollider* c = _collider.get()) c->SetEnabled(false);
    // Set before any damage is dealt, so a contact that comes in during or after the burst finds
    // it already done.
    _hasExploded = true;
    GameFeel::Hit(GameFeel::Impact::BigBurst);
    if (_visual) _visual->SetActive(false);
    if (fx::ParticleSystem* p = _vfxExplosion.get()) {
        // Moved out from under the fish, the effect does not go when the fish is destroyed; its
        // own 3 s timer removes it instead.
        p->transform().SetParent(LevelRoot(), true);
        p->gameObject().SetActive(true);
        engine::Destroy(&p->gameObject(), 3.0f);
        p->Play();
    }
    const engine::Vector3 center = transform().position();
    const float r = _radiusExplosion;
    for (engine::Collider* c : engine::Physics::OverlapSphere(center, r))
        if (c && c->alive()) OnCollisionExplosion(center, *c, r);
}

void Projection_PufferFish::OnCollisionExplosion(engine::Vector3 epicenter, engine::Collider& collider, float radius) {
    if (gearvane::SoundManager* s = Sound()) s->PlayEffect("WaterBubble", 0.7f, engine::Random::Range(0.7f, 1.2f), "", 0.03f);
    // The cast drops the fraction, so a _damage of 5.9 deals 5.
    const int damage = static_cast<int>(_damage);
    engine::GameObject& o = collider.gameObject();
    if (Enemy* e = o.GetComponent<Enemy>()) {
        // The return keeps an enemy's body from being pushed a second time by the general case at
        // the end.
        e->HitWaterExplosion(epicenter, radius, damage, _explosionForce, kImpulse);
        return;
    }
    if (EnemyFlame* f = o.GetComponent<EnemyFlame>())
        if (Enemy* owner = f->FlameOwner()) owner->HitWaterExplosion(epicenter, radius, damage, _explosionForce, kImpulse);
    // Neither flame case returns, so an object with a flame can also answer as an interactible or
    // have its body pushed.
    if (BossFlame* f = o.GetComponent<BossFlame>())
        if (Boss* boss = f->FlameOwner()) boss->TakeDamage(damage);
    if (BaseInteractible* i = o.GetComponent<BaseInteractible>()) {
        i->ApplyCollisionExplosion(epicenter, radius, damage, _explosionForce, kImpulse);
        return;
    }
    if (engine::Rigidbody* rb = collider.attachedRigidbody())
        rb->AddExplosionForce(_explosionForce, epicenter, radius, 1.0f, kImpulse);
}

}  // namespace douse
