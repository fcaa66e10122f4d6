// WaterProjection_FlyFishShoot: the homing flying fish.  A detection volume offers it
// living enemies; it follows the first, switches only to a strictly closer one, turns
// at most _maxDegreeRotationPerFixedUpdate degrees per physics step and bursts at its
// first contact (once per contact reported before it goes).  It lives 8 s.
#pragma once

#include "game/projections/WaterProjection.h"
#include "platform/engine/Template.h"

namespace engine {
class Rigidbody;
}

namespace douse {

class WaterProjection_FlyFishShoot : public WaterProjection {
public:
    float _aimedHeightOffset = 1.0f;
    float _maxDegreeRotationPerFixedUpdate = 5.0f;
    float _attractionForce = 200.0f;
    float _explosionRadius = 3.0f;
    engine::TemplateRef _vfxExplosion;
    engine::Handle<engine::Rigidbody> _rb;
    engine::Handle<engine::GameObject> _target;

    void OnPotentialTargetDetected(engine::Collider& collider);

protected:
    void Awake() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    void Explode();
};

}  // namespace douse
