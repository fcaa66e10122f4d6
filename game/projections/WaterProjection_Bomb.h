// WaterProjection_Bomb: the water bomb.  Falls with double gravity and, at its first
// contact, bursts once: every shape within _targetedRadiusExplosion takes an
// explosion hit of twice that radius.  Its object goes 3 s later.
#pragma once

#include "game/player/FallingBody.h"
#include "game/projections/WaterProjection.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/physics/SphereCollider.h"

namespace douse {

class WaterProjection_Bomb : public WaterProjection, public FallingBody {
public:
    engine::Handle<engine::SphereCollider> _sphereCollider;
    engine::Handle<fx::ParticleSystem> _bombParticle;
    engine::Handle<fx::ParticleSystem> _explosionParticle;
    float _targetedRadiusExplosion = 10.0f;
    float _explosionForce = 2.0f;
    bool _useForce = true;
    bool _hasExploded = false;

    void Explode();
    // Its own weight again: the bomb falls with double gravity.
    engine::Vector3 ExtraFallForce() const override;

protected:
    void Awake() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace douse
