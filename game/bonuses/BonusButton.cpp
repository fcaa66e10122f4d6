#include "game/bonuses/BonusButton.h"

#include "game/bonuses/BonusModule.h"
#include "platform/ui/UI.h"

namespace douse {

void BonusButton::Setup(Bonus* bonus) {
    data_ = bonus;
    SetupUI();
}

void BonusButton::SetupUI() {
    Bonus* b = data_.get();
    if (!b) return;
    if (tName) tName->SetText(b->key);
    if (iIcon) iIcon->sprite = b->sprite;
}

void BonusButton::UnlockBonus(int persistence) {
    if (Bonus* b = data_.get()) BonusModule::UnlockBonus(b->key, persistence);
    UpdateUI();
}

void BonusButton::UpdateUI() {
    Bonus* b = data_.get();
    if (bActivate) bActivate->SetInteractable(!(b && BonusModule::IsBonusActive(b->key)));
}

}  // namespace douse
