// WaterProjection_Flush: the beam stream.  Every physics step its beam rests on a
// shape, that shape takes a direct hit at the beam's point.
#pragma once

#include "game/projections/WaterProjection.h"
#include "platform/fx/LaserBeam.h"

namespace douse {

class WaterProjection_Flush : public WaterProjection {
public:
    engine::Handle<fx::LaserBeam> _laserScript;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnLaserCollision(const fx::LaserHit& hit);
    std::string Key() const { return std::to_string(GetInstanceID()); }
};

}  // namespace douse
