/*
 * Looks up the collider on its own object at creation, then switches it on request, doing nothing
 * without one.
 */
#include "game/enemies/BossFlame.h"

#include "game/enemies/Boss.h"
#include "platform/physics/Collider.h"

namespace douse {

void BossFlame::Awake() {
    QVBehaviour::Awake();
    _collider = GetComponent<engine::Collider>();
}

void BossFlame::ActivatePhysic(bool value) {
    if (engine::Collider* c = _collider.get()) c->SetEnabled(value);
}

}  // namespace douse
