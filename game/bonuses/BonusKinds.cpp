/*
 * Turns bonuses on and off by passing true or false to one setter of the player or the in-game
 * menu, so the effect lives there and no state is kept here. When that target is missing the call
 * does nothing and is not repeated later.
 */
#include "game/bonuses/BonusKinds.h"

#include "game/flow/Game.h"
#include "game/player/Player.h"
#include "game/ui/Menus.h"
#include "platform/engine/Log.h"

namespace douse {
namespace {

// Looked up afresh on each call. Null when there is no game, no menu, or a menu of another type,
// so callers test the result.
MenuGame* InGameMenu() {
    Game* g = QVBehaviour::GAME.get();
    return g ? dynamic_cast<MenuGame*>(g->menuGame.get()) : nullptr;
}

}  // namespace

void TripleBonus::Activate() {
    if (Player* p = player()) p->SetTripleBonus(true);
}
void TripleBonus::Deactivate() {
    if (Player* p = player()) p->SetTripleBonus(false);
}

void FireRateBonus::Activate() {
    if (Player* p = player()) p->SetFireRateBonus(true);
}
void FireRateBonus::Deactivate() {
    if (Player* p = player()) p->SetFireRateBonus(false);
}

void GeysirBonus::Activate() {
    if (Player* p = player()) p->SetGeysirBonus(true);
}
void GeysirBonus::Deactivate() {
    if (Player* p = player()) p->SetGeysirBonus(false);
}

void BottleBonus::Activate() {
    if (MenuGame* m = InGameMenu()) m->SetBottleButton(true);
}
void BottleBonus::Deactivate() {
    if (MenuGame* m = InGameMenu()) m->SetBottleButton(false);
}

void TyphoonBonus::Activate() {
    if (MenuGame* m = InGameMenu()) m->SetTyphoonButton(true);
}
void TyphoonBonus::Deactivate() {
    if (MenuGame* m = InGameMenu()) m->SetTyphoonButton(false);
}

void Bear::Activate() { engine::Log::Debug("bear activated"); }
void Bear::Deactivate() { engine::Log::Debug("bear deactivated"); }

void Hotdog::Activate() { engine::Log::Debug("hotdog activated"); }
void Hotdog::Deactivate() { engine::Log::Debug("hotdog deactivated"); }

}  // namespace douse
