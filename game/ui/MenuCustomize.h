// MenuCustomize: the choice of the three weapons taken into play.  Three equipped slots
// over the list of every weapon icon; two elements selected within 0.2 s (by a drag
// from one onto the other, or two taps) exchange their contents.  DONE, enabled while a
// slot holds a weapon, stores the slots and hands them to the player.  An unlocked
// weapon goes into a free slot by itself, which also restores the stored slots at
// start-up.
#pragma once

#include <vector>

#include "game/flow/AMenu.h"
#include "game/player/WaterProjectionType.h"
#include "game/player/WeaponIcons.h"
#include "platform/engine/Routine.h"

namespace ui {
class Button;
}

namespace douse {

class DragDrop;

class MenuCustomize : public AMenu, public WeaponSlots {
public:
    static constexpr float SELECTION_TIME = 0.2f;

    engine::Handle<ui::Button> _done;
    engine::Handle<engine::GameObject> _groupEquiped;    // first three children: slots 1, 2, 3
    engine::Handle<engine::GameObject> _groupUnequiped;  // the weapon icons
    engine::Handle<DragDrop> _fakeImage;                 // the ghost under the finger
    std::vector<engine::Handle<DragDrop>> _echangeWeapon;
    engine::RoutineId _selectionTimer = 0;

    // Registers ui for an exchange with the element selected before it.
    void TryToChange(DragDrop* ui);
    // Puts an unlocked weapon into a free slot (stored slot 2, then 1, then 3).
    bool TryToEquip(DragDrop* ui);
    void SwitchPlayerWeapon() override;
    // The slot element i (0 to 2); null when the scene lacks it.
    DragDrop* Slot(int i) const;
    // DONE: store, hand over, back to the home menu.
    void Done();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    bool TryToEquip(DragDrop* weapon, DragDrop* target);
    static bool CheckWeaponSave(int slot, int weaponId);
    bool CheckWeapons() const;
    void Save();
    static void SwapData(DragDrop& dd1, DragDrop& dd2);
    engine::Routine SaveDelay();
    void RefreshDone();

    int backId_ = 0;
};

}  // namespace douse
