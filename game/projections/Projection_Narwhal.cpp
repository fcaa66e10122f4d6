/*
 * Strikes what lies around the narwhal, sorting each shape into an enemy, a boss flame or anything
 * else. The order in which the overlap returns the shapes decides the outcome: an enemy ends the
 * loop, so shapes listed after it get neither damage nor a sound, while the other two cases let it
 * go on. When there is no sound service the slap works the same, silently.
 */
#include "game/projections/Projection_Narwhal.h"

#include "game/enemies/Boss.h"
#include "game/enemies/BossFlame.h"
#include "game/enemies/Enemy.h"
#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "services/QVManager.h"
#include "services/SoundManager.h"

namespace douse {

void Projection_Narwhal::Slap() {
    const engine::Vector3 center = transform().position();
    gearvane::SoundManager* sound = Sound();
    auto knock = [&] {
        if (sound) sound->PlayEffect("KnockBack", 0.7f, engine::Random::Range(1.2f, 1.8f), &transform(), 50.0f, false, Key(), 0.03f);
    };
    for (engine::Collider* c : engine::Physics::OverlapSphere(center, kSlapRadius)) {
        // The shapes are gathered before the loop, so one may have died from a hit dealt earlier
        // in it.
        if (!c || !c->alive()) continue;
        engine::GameObject& o = c->gameObject();
        if (Enemy* e = o.GetComponent<Enemy>()) {
            knock();
            e->HitWater(DirectionTo(center, e->transform().position()), _damagePerSlap, kSlapForce,
                        engine::ForceMode::Impulse);
            SlapEffect();
            return;
        }
        if (BossFlame* f = o.GetComponent<BossFlame>()) {
            knock();
            // A flame without an owner still gives the sound and the effect; only the damage is
            // skipped.
            if (Boss* boss = f->FlameOwner()) boss->TakeDamage(_damagePerSlap);
            SlapEffect();
            continue;
        }
        if (sound) sound->PlayEffect("Bounce", 0.7f, engine::Random::Range(1.5f, 1.8f), &transform(), 50.0f, false, Key(), 0.03f);
    }
}

void Projection_Narwhal::SlapEffect() {
    if (!_fxSlap) return;
    // Without an impact point the effect appears at the narwhal's own position.
    engine::Vector3 at = _impactPoint ? _impactPoint->transform().position() : transform().position();
    if (engine::GameObject* fx = engine::Instantiate(_fxSlap, at, engine::Quaternion::identity(), LevelRoot()))
        engine::Destroy(fx, 2.0f);
}

}  // namespace douse
