// WaterProjection_Slice: the slicing blade.  It passes through everything and gives
// each shape entering its trigger a directed hit along its own position minus the
// player's.  It lives 10 s.
#pragma once

#include "game/projections/WaterProjection.h"
#include "platform/fx/ParticleSystem.h"

namespace douse {

class WaterProjection_Slice : public WaterProjection {
public:
    engine::Handle<fx::ParticleSystem> _particleSystem;

protected:
    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace douse
