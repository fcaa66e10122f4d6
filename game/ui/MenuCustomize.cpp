/*
 * Equips weapons by swapping the contents of two DragDrop elements, while the elements themselves
 * stay in place. Selections gather in _echangeWeapon: the first starts a timer, a second one in
 * time causes the swap, and the list is emptied either way. An unlocked weapon takes the
 * TryToEquip path and reaches the player at once, whereas a manual swap is stored and handed over
 * in Done.
 */
#include "game/ui/MenuCustomize.h"

#include "game/flow/DataManager.h"
#include "game/flow/Game.h"
#include "game/player/Player.h"
#include "game/ui/DragDrop.h"
#include "game/ui/UI_BossProgress.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/ui/BackStack.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "services/QVManager.h"
#include "services/SoundManager.h"

namespace douse {

void MenuCustomize::Awake() {
    AMenu::Awake();
    if (_done) _done->onClick.AddListener([this] { Done(); }, this);
    RefreshDone();
}

void MenuCustomize::OnEnable() {
    // Back closes the menu as DONE does, once a slot holds a weapon.
    backId_ = engine::Runtime::Current().Service<ui::BackStack>().Push(
        [this] {
            if (_done && _done->IsInteractable()) Done();
            return true;
        },
        this);
}

void MenuCustomize::OnDisable() {
    if (auto* back = engine::Runtime::Current().FindService<ui::BackStack>()) back->Remove(backId_);
    backId_ = 0;
}

DragDrop* MenuCustomize::Slot(int i) const {
    // Slots are found by child order on each call, so reordering the group's children changes
    // which slot is which.
    if (!_groupEquiped || i < 0 || i >= _groupEquiped->transform().childCount()) return nullptr;
    return _groupEquiped->transform().GetChild(i)->gameObject().GetComponent<DragDrop>();
}

void MenuCustomize::RefreshDone() {
    if (_done) _done->SetInteractable(CheckWeapons());
}

void MenuCustomize::TryToChange(DragDrop* ui) {
    if (!ui) return;
    _echangeWeapon.emplace_back(ui);
    if (_echangeWeapon.size() == 1) {
        _selectionTimer = StartRoutine(SaveDelay());
    } else {
        // A timer left running could clear the next first selection too early.
        if (_selectionTimer) StopRoutine(_selectionTimer);
        _selectionTimer = 0;
        DragDrop* a = _echangeWeapon[0].get();
        DragDrop* b = _echangeWeapon[1].get();
        // Selecting the same element twice gives a and b the same address; SwapData then returns
        // at once and the selection is simply dropped.
        if (a && b) SwapData(*a, *b);
        _echangeWeapon.clear();
    }
    RefreshDone();
}

engine::Routine MenuCustomize::SaveDelay() {
    float t = 0;
    // The time is checked once a frame, so the window closes on the first frame that reaches the
    // limit: with frames of 0.03 s that is the seventh, at 0.21 s.
    while (t < SELECTION_TIME) {
        co_await engine::EndOfFrame{};
        t += engine::Time::deltaTime();
    }
    _selectionTimer = 0;
    if (_echangeWeapon.size() == 1) _echangeWeapon.clear();
}

bool MenuCustomize::CheckWeaponSave(int slot, int weaponId) {
    // A slot stored as empty takes any weapon, and an occupied one only its own. With A stored in
    // slot 1 and B in slot 2, unlocking A is refused by slot 2 and accepted by slot 1.
    return slot == static_cast<int>(WaterProjectionType::NONE) || slot == weaponId;
}

bool MenuCustomize::CheckWeapons() const {
    for (int i = 0; i < 3; ++i)
        if (DragDrop* s = Slot(i); s && s->waterType() != WaterProjectionType::NONE) return true;
    return false;
}

bool MenuCustomize::TryToEquip(DragDrop* ui) {
    if (!ui) return false;
    DataManager* data = dataManager();
    int w = static_cast<int>(ui->waterType());
    int stored[3] = {data ? data->Slot1() : 0, data ? data->Slot2() : 0, data ? data->Slot3() : 0};
    // Slot 2 first: the middle button is the one selected when play starts.
    for (int i : {1, 0, 2})
        if (CheckWeaponSave(stored[i], w) && TryToEquip(ui, Slot(i))) return true;
    return false;
}

bool MenuCustomize::TryToEquip(DragDrop* weapon, DragDrop* target) {
    // The stored choice alone is not enough: the slot on screen must also be empty now, so a
    // weapon already placed there is not pushed out.
    if (!weapon || !target || target->waterType() != WaterProjectionType::NONE) return false;
    SwapData(*weapon, *target);
    SwitchPlayerWeapon();
    RefreshDone();
    return true;
}

void MenuCustomize::SwitchPlayerWeapon() {
    // The list has three entries whatever the scene holds, with NONE for an empty or missing slot,
    // so an index keeps standing for the same slot.
    std::vector<WaterProjectionType> kinds;
    for (int i = 0; i < 3; ++i) {
        DragDrop* s = Slot(i);
        kinds.push_back(s ? s->waterType() : WaterProjectionType::NONE);
    }
    if (Player* p = player()) p->SwitchWeapons(kinds);
}

void MenuCustomize::Save() {
    DataManager* data = dataManager();
    if (!data) return;
    auto kind = [this](int i) {
        DragDrop* s = Slot(i);
        return static_cast<int>(s ? s->waterType() : WaterProjectionType::NONE);
    };
    data->SetSlot1(kind(0));
    data->SetSlot2(kind(1));
    data->SetSlot3(kind(2));
}

void MenuCustomize::SwapData(DragDrop& dd1, DragDrop& dd2) {
    if (&dd1 == &dd2) return;
    if (dd1.icon && dd2.icon) std::swap(dd1.icon->sprite, dd2.icon->sprite);
    if (dd1.image && dd2.image) std::swap(dd1.image->color, dd2.image->color);
    WaterProjectionType t = dd1.waterType();
    dd1.SetWaterType(dd2.waterType());
    dd2.SetWaterType(t);
    dd1.RefreshIcon();
    dd2.RefreshIcon();
}

void MenuCustomize::Done() {
    Save();
    SwitchPlayerWeapon();
    Game* g = game();
    if (g && g->menuHome) g->menuHome->gameObject().SetActive(true);
    gameObject().SetActive(false);
    // The home menu hides this strip when it opens the customize menu, so it has to be shown again
    // on the way back.
    if (UI_BossProgress* strip = UI_BossProgress::Instance()) strip->gameObject().SetActive(true);
    gearvane::QVManager* qv = qvManager();
    if (gearvane::SoundManager* s = qv ? qv->soundManager.get() : nullptr) s->PlayEffect("UIButton", 1.5f, 1.0f, "", 0.03f);
}

}  // namespace douse
