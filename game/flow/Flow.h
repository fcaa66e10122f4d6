// flow: the game's spine.  The behaviour base and its registry of scene services
// (QVBehaviour), the state machine (Game), scene singletons, the level made of steps
// (Map, Step), the choice of the next map (ResourcesManager) and the stored progress
// (DataManager over ADataManager).  Needs: engine, services.
#pragma once

#include "game/flow/AMenu.h"
#include "game/flow/Cam.h"
#include "game/flow/Character.h"
#include "game/flow/DataManager.h"
#include "game/flow/Game.h"
#include "game/flow/JsonUtilityArray.h"
#include "game/flow/Map.h"
#include "game/flow/Module.h"
#include "game/flow/QVBehaviour.h"
#include "game/flow/QVSingleton.h"
#include "game/flow/QVTransformExtensions.h"
#include "game/flow/ResourcesManager.h"
#include "game/flow/Shortcut.h"
#include "game/flow/Step.h"

namespace douse {
// Binds the flow components and their scene-set fields; call before loading a scene.
void RegisterFlowComponents();
}  // namespace douse
