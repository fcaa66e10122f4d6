// Projection_Spawner: a thrown creature that, when it lands, knocks back every enemy
// shape within 3.5 units (and hurts boss flames there), leaves _objectPrefab in its
// place and vanishes.
#pragma once

#include "game/projections/Projection.h"

namespace douse {

class Projection_Spawner : public Projection {
public:
    int _damage = 250;
    engine::TemplateRef _objectPrefab;

    // Bound by the template (its contact relay).
    void SpawnObject();

    static constexpr float kReach = 3.5f;
    static constexpr float kPush = 5.0f;
};

}  // namespace douse
