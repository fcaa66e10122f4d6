// projections: what the player's weapons emit.  The WaterProjection base with its
// three hit operations, the props water moves (BaseInteractible, Crate), the water
// listener, the A/B remover of level objects, the beam stream and the water bomb.
// Needs: enemies, flow, physics, fx, services.
#pragma once

#include "game/projections/Interactibles.h"
#include "game/projections/WaterProjection.h"
#include "game/projections/WaterProjection_Bomb.h"
#include "game/projections/WaterProjection_Flush.h"

namespace douse {
// Binds the projection and prop components and their template fields.  Call once
// before loading a scene.
void RegisterProjectionComponents();
}  // namespace douse
