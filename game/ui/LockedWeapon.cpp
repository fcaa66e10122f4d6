/*
 * Passes lock and unlock on to the icon's DragDrop, keeps the object active either way, and flags
 * the home menu only during Win.
 */
#include "game/ui/LockedWeapon.h"

#include "game/flow/Game.h"
#include "game/ui/DragDrop.h"
#include "game/ui/Menus.h"

namespace douse {

void LockedWeapon::Lock() {
    gameObject().SetActive(true);
    if (dd) dd->Lock();
}

void LockedWeapon::Unlock() {
    gameObject().SetActive(true);
    if (dd) dd->Unlock();
    Game* g = game();
    if (g && g->state() == Game::States::Win)
        if (auto* home = dynamic_cast<MenuHome*>(g->menuHome.get())) home->NewPower = true;
}

}  // namespace douse
