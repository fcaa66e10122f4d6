/*
 * Adds a scale pulse for hits that are survived and a blast at death to the candle. The blast goes
 * through ReceiveDamage of the enemies it reaches, so it can kill another big candle, whose own
 * blast then runs inside this one. The _isDead test at the top of Die stops that chain from coming
 * back.
 */
#include "game/enemies/EnemyBigSlow.h"

#include "game/flow/Map.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/tween/Shortcuts.h"

namespace douse {

void EnemyBigSlow::Awake() {
    EnemyCandleDefault::Awake();
    if (engine::GameObject* v = _visual.get()) _visualScaleAtStart = v->transform().lossyScale();
    _lifeLostDuringPhysMod = 0.05f;
}

void EnemyBigSlow::ReceiveDamage(float damage, DamageType dmgType) {
    EnemyCandleDefault::ReceiveDamage(damage, dmgType);
    // Tested after the base call, so a killing hit does not pulse.
    if (!_isDead) FeedbackDamaged();
}

void EnemyBigSlow::FeedbackDamaged() {
    engine::GameObject* v = _visual.get();
    if (!_canFeedback || !v) return;
    // Shut until both 0.05 s tweens are done; hits within that time do not restart the pulse.
    _canFeedback = false;
    engine::Transform& t = v->transform();
    tween::DOKill(t);
    const engine::Vector3 d{0.05f, 0.05f, 0.05f};
    engine::Transform* tp = &t;
    tween::DOScale(t, _visualScaleAtStart + d, 0.05f).SetLink(this).OnComplete([this, tp, d] {
        tween::DOScale(*tp, _visualScaleAtStart - d, 0.05f).SetLink(this).OnComplete([this] { _canFeedback = true; });
    });
}

void EnemyBigSlow::Die(DamageType dmgType) {
    if (_isDead) return;
    EnemyCandleDefault::Die(dmgType);
    Game* g = game();
    Map* map = g ? g->map.get() : nullptr;
    if (engine::GameObject* fx = _deathExplosion.get()) {
        // Hung on the map, the effect survives the destruction of this body.
        if (map) fx->transform().SetParent(&map->transform(), true);
        fx->SetActive(true);
    }
    const engine::Vector3 center = transform().position();
    for (engine::Collider* c : engine::Physics::OverlapSphere(center, _deathExplosionRadius)) {
        Enemy* e = c->gameObject().GetComponent<Enemy>();
        if (!e) continue;
        e->ReceiveDamage(_deathExplosionDamage, DamageType::NEUTRAL);
        // Physics mode comes first, or the kinematic body would ignore the blast force.
        e->SetPhysicMode(true);
        if (engine::Rigidbody* r = e->rb())
            r->AddExplosionForce(_deathExplosionForce, center, _deathExplosionRadius * 6, 0.0f, engine::ForceMode::Force);
    }
}

}  // namespace douse
