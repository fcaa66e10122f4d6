// EnemyLighter: a reviver.  It looks for dead bodies near it, walks to one, strikes
// three sparks, then bursts into flame and revives every dead enemy around it.
#pragma once

#include "game/enemies/Enemy.h"
#include "platform/fx/ParticleSystem.h"

namespace douse {

class EnemyLighter : public Enemy {
public:
    static constexpr float _minFireHeight = 0.5f;

    engine::Handle<engine::GameObject> _fireVFX;
    engine::Handle<engine::GameObject> _smokeVFX;
    engine::TemplateRef _prefabSparks;
    engine::TemplateRef _prefabNova;
    engine::Handle<Enemy> _targetedToHeal;
    engine::Handle<fx::ParticleSystem> _vfxExclamation;
    float _originalFireHeight = 1;
    float _fireHeight = 1;
    int _sparksFired = 0;
    float _rangeRevive = 4;
    float _rangeToStartRevive = 4;
    float _rangeCheckForDeadAlly = 7;
    float _speedWhenReachingAlly = 2;
    float _timeBetweenSparks = 0.8f;
    float _timeBetweenSparksMax = 0.4f;
    float _timeFlameDuration = 0;
    float _timeFlameDurationMax = 2;
    float _timeToUpdateDestination = 0;
    float _timeToUpdateDestinationMax = 0.4f;
    bool _isOnFire = false;
    bool _isDoingSparks = false;

    void ReceiveDamage(float damage, DamageType dmgType) override;

protected:
    void Awake() override;
    void Start() override;
    void UpdateIA() override;
    void Die(DamageType dmgType) override;
    void FixedUpdate() override;
    // Target choice, every physics step while alive on the navigation mesh.
    virtual void FixedUpdateIA();

private:
    void SparkStep();
    void FlameStep();
    void ReviveBurst();
    void DropTarget(bool clearMark);
    void ShowWarning(bool on);
    void SetFlame(bool on);
};

}  // namespace douse
