#include "game/projections/Projection_Spawner.h"

#include <algorithm>

#include "game/enemies/Boss.h"
#include "game/enemies/BossFlame.h"
#include "game/enemies/Enemy.h"
#include "platform/engine/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace douse {

void Projection_Spawner::SpawnObject() {
    const engine::Vector3 center = transform().position();
    for (engine::Collider* c : engine::Physics::OverlapSphere(center, kReach)) {
        if (!c || !c->alive()) continue;
        engine::GameObject& o = c->gameObject();
        // Once per shape: an enemy with two shapes in reach is hit twice.
        if (Enemy* e = o.GetComponent<Enemy>())
            e->HitWater(DirectionTo(center, e->transform().position()), _damage, kPush, engine::ForceMode::Impulse);
        if (BossFlame* f = o.GetComponent<BossFlame>())
            if (Boss* boss = f->FlameOwner()) boss->TakeDamage(_damage);
    }
    // The heavier the creature, the harder the landing is felt.
    ShakeCamera(std::min(0.3f, _damage / 900.0f));
    if (_objectPrefab) engine::Instantiate(_objectPrefab, center, engine::Quaternion::identity(), LevelRoot());
    engine::Destroy(&gameObject());
}

}  // namespace douse
