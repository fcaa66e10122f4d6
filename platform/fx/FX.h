// fx: the effect kit.  ParticleSystem (emission, bursts, lifetime, speed, size,
// colour over life, gravity, collision events with physics shapes), LaserBeam (a
// ray cast every physics step, drawn to its hit point, raising hit events),
// LiquidFill (a liquid level shown inside its container) and Shatter (Smash():
// fragments fly and fade) and BlobShadow (a soft disc on the ground under an object).  Needs: engine, render (drawing, headless too) and
// physics (casts; without it, particles and beams pass through everything).
#pragma once

#include "platform/fx/BlobShadow.h"
#include "platform/fx/LaserBeam.h"
#include "platform/fx/LiquidFill.h"
#include "platform/fx/ParticleCollisionEvent.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/fx/Shatter.h"
#include "platform/fx/WorldCast.h"

namespace fx {

// Binds the effect components' template fields (and the engine's Animator); call once.
void RegisterComponents();

}  // namespace fx
