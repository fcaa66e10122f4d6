// bonuses: the power-ups and their bookkeeping across games (Bonus, the seven kinds,
// BonusModule, ExcludeBonus), the rewarded offer on the home screen (BonusMenu,
// BMReward, BonusButton) and the in-game bonus buttons' action (BonusLauncher).
// Needs: flow, menus, enemies, render, services.
#pragma once

#include "game/bonuses/Bonus.h"
#include "game/bonuses/BonusButton.h"
#include "game/bonuses/BonusKinds.h"
#include "game/bonuses/BonusLauncher.h"
#include "game/bonuses/BonusMenu.h"
#include "game/bonuses/BonusModule.h"
#include "game/bonuses/ExcludeBonus.h"

namespace douse {
// Binds the bonus components and their scene-set fields; call before loading a scene.
void RegisterBonusComponents();
}  // namespace douse
