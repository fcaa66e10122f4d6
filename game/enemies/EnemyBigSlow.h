// EnemyBigSlow: a big candle.  It pulses on every hit, drains half as fast in physics
// mode, and blows up at death, hurting and throwing the enemies around it.
#pragma once

#include "game/enemies/EnemyCandleDefault.h"

namespace douse {

class EnemyBigSlow : public EnemyCandleDefault {
public:
    engine::Vector3 _visualScaleAtStart = engine::Vector3::one();
    engine::Handle<engine::GameObject> _visual;
    bool _canFeedback = true;
    engine::Handle<engine::GameObject> _deathExplosion;
    float _deathExplosionRadius = 3;
    float _deathExplosionDamage = 100;
    float _deathExplosionForce = 5;

    void ReceiveDamage(float damage, DamageType dmgType) override;

protected:
    void Awake() override;
    void Die(DamageType dmgType) override;

private:
    void FeedbackDamaged();
};

}  // namespace douse
