// player: the player's rig and weapons.  Touch input (Inputs, the swipe source, and
// UiJoystick), the weapon kinds and catalogue (WaterProjectionType, WeaponData,
// WeaponDatas), the emitter that throws projectiles (PrefabThrower) and the rig's
// on-screen controls, and the Player controller, which the registry reaches through the
// link its registration installs.  Needs: flow, physics, ui, render,
// gestures, tween, services.
#pragma once

#include "game/player/AimCamera.h"
#include "game/player/AimPreview.h"
#include "game/player/DamageType.h"
#include "game/player/Inputs.h"
#include "game/player/Player.h"
#include "game/player/PlayerControls.h"
#include "game/player/PrefabThrower.h"
#include "game/player/UiJoystick.h"
#include "game/player/WaterBall.h"
#include "game/player/WaterProjectionType.h"
#include "game/player/WeaponData.h"
#include "game/player/WeaponDatas.h"
#include "game/player/WeaponIcons.h"

namespace douse {
// Binds the player's components and the Player's scene-set fields; call after
// RegisterFlowComponents and the platform's registrations, before loading a scene.
void RegisterPlayerComponents();
}  // namespace douse
