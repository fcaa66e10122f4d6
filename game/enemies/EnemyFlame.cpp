/*
 * Looks up its own collider in Awake so that ActivatePhysic can switch it, or do nothing without
 * one.
 */
#include "game/enemies/EnemyFlame.h"

#include "game/enemies/Enemy.h"
#include "platform/physics/Collider.h"

namespace douse {

void EnemyFlame::Awake() {
    QVBehaviour::Awake();
    _collider = GetComponent<engine::Collider>();
}

void EnemyFlame::ActivatePhysic(bool value) {
    if (engine::Collider* c = _collider.get()) c->SetEnabled(value);
}

}  // namespace douse
