// Projection_Narwhal: a thrown narwhal that slaps.  Each Slap() goes through the shapes
// within 3.5 units: every boss flame met is hit, any other shape bounces, and the
// first enemy takes the slap and ends it (one enemy per slap).
#pragma once

#include "game/projections/Projection.h"

namespace douse {

class Projection_Narwhal : public Projection {
public:
    int _damagePerSlap = 100;
    engine::TemplateRef _fxSlap;
    engine::Handle<engine::GameObject> _impactPoint;

    // Bound by the template (its contact relay).
    void Slap();

    static constexpr float kSlapRadius = 3.5f;
    static constexpr float kSlapForce = 5.0f;

private:
    void SlapEffect();
};

}  // namespace douse
