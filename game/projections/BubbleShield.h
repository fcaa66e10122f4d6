// BubbleShield: a thrown bubble that swells to 1.5 over _timeToLive seconds and
// bursts at the first shape entering its volume or when fully swollen: every shape
// within _explosionRadius takes an explosion hit of twice that radius, the shape that
// set it off a direct hit as well.
#pragma once

#include "game/projections/WaterProjection.h"
#include "platform/engine/Template.h"

namespace douse {

class BubbleShield : public WaterProjection {
public:
    float _explosionRadius = 2.0f;
    float _timeToLive = 3.6f;
    engine::TemplateRef _vfxExplosionDeath;
    engine::TemplateRef _vfxExplosionImpact;

protected:
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnDestroy() override;

private:
    void Explode();
    bool exploded_ = false;
};

}  // namespace douse
