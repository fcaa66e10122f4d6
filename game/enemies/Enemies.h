// enemies: the creatures that walk at the player and have to be put out.  The Enemy
// base (life, damage contract, physics mode, death, revival, 0.5 s behaviour loop),
// the candle kinds (default, big, small), the lighter that relights fallen bodies, the
// furnace behind its door, the flame hit volume and the spawner; the bosses (the
// chandelier of hanging candles, the furnace of waves) and their hit volume.
// Needs: flow, player (DamageType), physics, navigation, render, tween, services (sound).
#pragma once

#include "game/enemies/Boss.h"
#include "game/enemies/BossChandelier.h"
#include "game/enemies/BossFlame.h"
#include "game/enemies/BossFurnace.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/EnemyBigSlow.h"
#include "game/enemies/EnemyCandleDefault.h"
#include "game/enemies/EnemyFlame.h"
#include "game/enemies/EnemyFurnace.h"
#include "game/enemies/EnemyLighter.h"
#include "game/enemies/EnemySpawner.h"
#include "game/enemies/EnemyStats.h"
#include "game/enemies/FurnaceController.h"

namespace douse {
// Binds the enemy components and their template fields, and teaches Step how to
// collect, tag and wake its enemies.  Call once before loading a scene.
void RegisterEnemyComponents();
}  // namespace douse
