// FallingBody: a thrown projectile that pulls itself down harder than the world's
// gravity pulls its body.  Each one adds a constant force every physics step; saying
// which lets the aim preview trace the flight the projectile really takes.
#pragma once

#include "platform/engine/Math.h"

namespace douse {

class FallingBody {
public:
    virtual ~FallingBody() = default;
    // The force added every physics step, in the continuous force mode (F·dt/m).
    virtual engine::Vector3 ExtraFallForce() const = 0;
};

}  // namespace douse
