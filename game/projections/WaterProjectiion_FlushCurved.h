// WaterProjectiion_FlushCurved: the curved particle stream.  Its particles carry the
// water: every particle collision event on another object is one direct hit at the
// event's point.
#pragma once

#include <vector>

#include "game/projections/WaterProjection.h"
#include "platform/fx/ParticleCollisionEvent.h"
#include "platform/fx/ParticleSystem.h"

namespace douse {

class WaterProjectiion_FlushCurved : public WaterProjection {
public:
    engine::Handle<fx::ParticleSystem> _particleSystem;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnParticleCollision(engine::GameObject& other) override;

private:
    std::string Key() const { return std::to_string(GetInstanceID()); }
    std::vector<engine::ParticleCollisionEvent> events_;
};

}  // namespace douse
