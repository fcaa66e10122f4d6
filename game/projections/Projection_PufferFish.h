// Projection_PufferFish: a thrown puffer fish.  It bounces off what is not an enemy
// and bursts once at the first enemy it meets: every shape within _radiusExplosion
// takes its explosion hit.  After the burst it is invisible and shapeless until its
// life ends.
#pragma once

#include "game/projections/Projection.h"
#include "platform/fx/ParticleSystem.h"

namespace engine {
class Collider;
}

namespace douse {

class Projection_PufferFish : public Projection {
public:
    engine::Handle<engine::GameObject> _visual;
    engine::TemplateRef _vfxWaterSplash;
    engine::Handle<fx::ParticleSystem> _vfxExplosion;
    float _radiusExplosion = 3.0f;
    float _explosionForce = 5.0f;
    float _damage = 5.0f;
    bool _hasExploded = false;

    // Bound by the template (its contact relay): a bounce, or the burst on an enemy.
    void Explode(engine::Collider& other);

protected:
    virtual void OnCollisionExplosion(engine::Vector3 epicenter, engine::Collider& collider, float radius);
};

}  // namespace douse
