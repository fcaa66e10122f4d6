// projections: what the player's weapons emit.  The WaterProjection base with its
// three hit operations, the props water moves (BaseInteractible, Crate), the water
// listener, the A/B remover of level objects, the streams, the water bomb, the sine
// pair, the slice, the flying fish, the bouncing bubbles and fish, the bubble shield.
// Needs: enemies, flow, physics, fx, services.
#pragma once

#include "game/projections/Interactibles.h"
#include "game/projections/WaterProjection.h"
#include "game/projections/WaterProjection_Bomb.h"
#include "game/projections/WaterProjection_Flush.h"
// Creatures, tornadoes, the maelstrom, geysers and bottles.
#include "game/projections/BottleController.h"
#include "game/projections/ContactRelay.h"
#include "game/projections/Geysir.h"
#include "game/projections/GeysirSpot.h"
#include "game/projections/Projection.h"
#include "game/projections/Projection_Maelstrom.h"
#include "game/projections/Projection_Narwhal.h"
#include "game/projections/Projection_PufferFish.h"
#include "game/projections/Projection_Spawner.h"
#include "game/projections/WaterTornado.h"

#include "game/projections/Bouncer.h"
#include "game/projections/BubbleShield.h"
#include "game/projections/RemoteColliders.h"
#include "game/projections/WaterProjectiion_FlushCurved.h"
#include "game/projections/WaterProjection_BouncingBubble.h"
#include "game/projections/WaterProjection_BouncingFish.h"
#include "game/projections/WaterProjection_FlyFishShoot.h"
#include "game/projections/WaterProjection_Sinus.h"
#include "game/projections/WaterProjection_Slice.h"

namespace douse {
// Binds the projection and prop components and their template fields.  Call once
// before loading a scene.
void RegisterProjectionComponents();
}  // namespace douse
