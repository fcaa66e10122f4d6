// EnemyCandleDefault: a walking candle.  It melts (blend shape 0 of its skinned body)
// and its flame shrinks and sinks as it loses life; dead, it shows smoke instead.
// EnemyBigSlow and EnemyQuickSmall build on it.
#pragma once

#include "game/enemies/Enemy.h"
#include "platform/engine/GameObject.h"

namespace douse {

class EnemyCandleDefault : public Enemy {
public:
    static constexpr float MIN_FIRE_HEIGHT = 0.5f;

    engine::Handle<engine::GameObject> _fireVFX;
    engine::Handle<engine::GameObject> _smokeVFX;
    engine::Handle<engine::GameObject> _firePosTop;
    engine::Handle<engine::GameObject> _firePosBot;
    float _originalFireHeight = 1;
    float _fireHeight = 1;
    float _visualBlendWeight = 0;
    float _blendWeightMax = 100;
    bool _shouldUpdateFirePos = false;

    void ReceiveDamage(float damage, DamageType dmgType) override;
    void Revive() override;

    // _life / _lifeMax clamped to [0, 1].
    float LifeFraction() const;

protected:
    void Start() override;
    void FixedUpdate() override;
    void Die(DamageType dmgType) override;
};

// A candle that only differs by its template's values.
class EnemyQuickSmall : public EnemyCandleDefault {};

}  // namespace douse
