/*
 * Puts a door controller between hits and Enemy's life: damage is dropped while the controller
 * reports the furnace closed to it, and a death is passed on to the controller.
 */
#include "game/enemies/EnemyFurnace.h"

namespace douse {

void EnemyFurnace::Awake() {
    Enemy::Awake();
    _controller = GetComponent<FurnaceController>();
}

void EnemyFurnace::Start() {
    Enemy::Start();
    if (FurnaceController* c = _controller.get()) c->SetAutoDoor(true);
}

void EnemyFurnace::ReceiveDamage(float damage, DamageType dmgType) {
    FurnaceController* c = _controller.get();
    if (!c || c->IsVulnerable()) Enemy::ReceiveDamage(damage, dmgType);
}

void EnemyFurnace::Die(DamageType dmgType) {
    bool wasDead = _isDead;
    Enemy::Die(dmgType);
    if (wasDead) return;
    if (FurnaceController* c = _controller.get()) c->Die();
    engine::Color g = grey ? grey->color : engine::Color{0.5f, 0.5f, 0.5f, 1};
    // The base fades only the body material; this covers slots 0 to 2, and TweenBodyColor skips an
    // empty one.
    for (int i = 0; i < 3; ++i) TweenBodyColor(_meshRenderer.get(), i, g, _timeToFadeGreyMax);
}

}  // namespace douse
