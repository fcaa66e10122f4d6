/*
 * Turns a contact with water into damage and pushes. Each hit operation probes the struck object's
 * components in a fixed order: enemy, flame, prop, then plain rigid body. A flame takes nothing
 * itself; its hit is passed to the enemy or boss that owns it, except in the no-flame pair, which
 * does not look for flames. Before any of this, Awake removes the component itself if it is a
 * flagged A/B variant sharing its object with another projection.
 */
#include "game/projections/WaterProjection.h"

#include "game/enemies/Boss.h"
#include "game/enemies/BossFlame.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/EnemyFlame.h"
#include "game/player/Player.h"
#include "game/projections/Interactibles.h"
#include "platform/engine/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace douse {

namespace {
constexpr engine::ForceMode kImpulse = engine::ForceMode::Impulse;
}

// A subclass that overrides Awake must call this or run ManageAB itself, or its flagged variants
// stay on the object.
void WaterProjection::Awake() {
    QVBehaviour::Awake();
    ManageAB();
}

// Falls back to the world origin when there is no player, so point hits then push away from the
// origin.
engine::Vector3 WaterProjection::PlayerPosition() const {
    Player* p = player();
    return p ? p->transform().position() : engine::Vector3{};
}

// Each component judges only itself. With a default and a variant flagged _isAB and _isDifficulty,
// the count is 2 and just the variant goes. A lone component stays whatever its flags, so the
// object keeps a projection, and _isAB without a difficulty flag removes nothing.
void WaterProjection::ManageAB() {
    if (gameObject().GetComponents<WaterProjection>().size() < 2) return;
    if (_isAB && (_isDifficulty || _isDifficultyHard)) DestroyAB();
}

// Removes this component, not its object. The flag lets an OnDestroy override tell this removal
// from a real end; the bubbles read it to skip their closing effect.
void WaterProjection::DestroyAB() {
    engine::Destroy(this);
    _abDestruction = true;
}

void WaterProjection::OnCollision(engine::Collider& collider, Vector3 impactPoint) {
    engine::GameObject& o = collider.gameObject();
    if (Enemy* e = o.GetComponent<Enemy>()) {
        e->HitWater(Damage(), _collisionForce, kImpulse);
        // Checked after the damage, so it covers both an enemy killed by this hit and one already
        // dead. The second call carries 0 damage and only adds a push.
        if (e->IsDead()) e->HitWater(0, _collisionForceDeadBodiesMin, kImpulse);
        return;
    }
    if (EnemyFlame* f = o.GetComponent<EnemyFlame>()) {
        // A flame without an owner still absorbs the hit, because the return below is taken either
        // way.
        if (Enemy* owner = f->FlameOwner()) owner->HitWater(Damage(), _collisionForce, kImpulse);
        return;
    }
    if (BossFlame* f = o.GetComponent<BossFlame>()) {
        if (Boss* boss = f->FlameOwner()) boss->TakeDamage(Damage());
        return;
    }
    if (BaseInteractible* i = o.GetComponent<BaseInteractible>()) {
        // The direction runs from the player to the impact and is not normalised, so the push
        // grows with distance: at force 4, an impact 5 units away gives a strength of 20 and one
        // 10 units away gives 40.
        i->ApplyCollision(impactPoint - PlayerPosition(), _collisionForce);
        return;
    }
    engine::Rigidbody* rb = collider.attachedRigidbody();
    // Fixed scenery ends here: without a rigid body there is no push, and a CollideWithWater on it
    // is not notified either.
    if (!rb) return;
    if (CollideWithWater* w = o.GetComponent<CollideWithWater>()) w->TriggerCollision(impactPoint, _collisionForce);
    rb->AddForce((impactPoint - PlayerPosition()) * _collisionForce, engine::ForceMode::Force);
}

// The caller's direction replaces the player-to-impact vector, so its length scales the push: (0,
// 0, 2) at force 4 becomes (0, 0, 8).
void WaterProjection::OnCollision(Vector3 forceDirection, engine::Collider& collider) {
    engine::GameObject& o = collider.gameObject();
    if (Enemy* e = o.GetComponent<Enemy>()) {
        e->HitWater(Damage(), _collisionForce, kImpulse);
        if (e->IsDead()) e->HitWater(0, _collisionForceDeadBodiesMin, kImpulse);
        return;
    }
    if (EnemyFlame* f = o.GetComponent<EnemyFlame>()) {
        if (Enemy* owner = f->FlameOwner()) owner->HitWater(Damage(), _collisionForce, kImpulse);
        return;
    }
    if (BossFlame* f = o.GetComponent<BossFlame>())
        if (Boss* boss = f->FlameOwner()) boss->TakeDamage(Damage());
    if (BaseInteractible* i = o.GetComponent<BaseInteractible>()) {
        i->ApplyCollision(forceDirection, _collisionForce);
        return;
    }
    if (engine::Rigidbody* rb = collider.attachedRigidbody())
        rb->AddForce(forceDirection * _collisionForce, engine::ForceMode::Force);
}

// Handles one shape only; finding the shapes in reach is the caller's work. Epicenter and radius
// are passed on so that each receiver can work out its own push from them.
void WaterProjection::OnCollisionExplosion(Vector3 epicenter, engine::Collider& collider, float radius) {
    engine::GameObject& o = collider.gameObject();
    if (Enemy* e = o.GetComponent<Enemy>()) {
        e->HitWaterExplosion(epicenter, radius, Damage(), _collisionForce, kImpulse);
        if (e->IsDead()) e->HitWaterExplosion(epicenter, radius, Damage(), _collisionForceDeadBodiesMin, kImpulse);
        return;
    }
    if (EnemyFlame* f = o.GetComponent<EnemyFlame>())
        if (Enemy* owner = f->FlameOwner()) owner->HitWaterExplosion(epicenter, radius, Damage(), _collisionForce, kImpulse);
    if (BossFlame* f = o.GetComponent<BossFlame>())
        if (Boss* boss = f->FlameOwner()) boss->TakeDamage(Damage());
    if (BaseInteractible* i = o.GetComponent<BaseInteractible>()) {
        i->ApplyCollisionExplosion(epicenter, radius, Damage(), _collisionForce, kImpulse);
        return;
    }
    // Loose bodies get an impulse here, while the other hit operations push them with
    // ForceMode::Force.
    if (engine::Rigidbody* rb = collider.attachedRigidbody())
        rb->AddExplosionForce(_collisionForce, epicenter, radius, 1.0f, kImpulse);
}

// With no flame lookup, a flame's owner is not hurt through it; the flame's shape is treated like
// any other prop or body. A dead enemy gets no extra push here.
void WaterProjection_Collision::OnCollisionNoFlame(engine::Collider& collider, Vector3 impactPoint) {
    engine::GameObject& o = collider.gameObject();
    if (Enemy* e = o.GetComponent<Enemy>()) {
        e->HitWater(Damage(), _collisionForce, kImpulse);
        return;
    }
    if (BaseInteractible* i = o.GetComponent<BaseInteractible>()) {
        i->ApplyCollision(impactPoint - PlayerPosition(), _collisionForce);
        return;
    }
    engine::Rigidbody* rb = collider.attachedRigidbody();
    if (!rb) return;
    if (CollideWithWater* w = o.GetComponent<CollideWithWater>()) w->TriggerCollision(impactPoint, _collisionForce);
    rb->AddForce((impactPoint - PlayerPosition()) * _collisionForce, engine::ForceMode::Force);
}

void WaterProjection_Collision::OnCollisionNoFlame(Vector3 forceDirection, engine::Collider& collider) {
    engine::GameObject& o = collider.gameObject();
    if (Enemy* e = o.GetComponent<Enemy>()) {
        e->HitWater(Damage(), _collisionForce, kImpulse);
        return;
    }
    if (BaseInteractible* i = o.GetComponent<BaseInteractible>()) {
        i->ApplyCollision(forceDirection, _collisionForce);
        return;
    }
    if (engine::Rigidbody* rb = collider.attachedRigidbody())
        rb->AddForce(forceDirection * _collisionForce, engine::ForceMode::Force);
}

}  // namespace douse
