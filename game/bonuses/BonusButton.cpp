/*
 * Binds a button to one bonus through a handle: Setup stores it and fills in name and icon, while
 * UnlockBonus passes its key to BonusModule and then refreshes whether the button can be clicked.
 */
#include "game/bonuses/BonusButton.h"

#include "game/bonuses/BonusModule.h"
#include "platform/ui/UI.h"
#include "services/I18nElement.h"
#include "services/QVManager.h"

#include <cctype>

namespace douse {

std::string BonusButton::TextKey(const std::string& bonusKey) {
    std::string k = "BONUS_";
    // toupper needs a non-negative value, hence the unsigned cast; "fire rate" gives
    // "BONUS_FIRE_RATE".
    for (char c : bonusKey) k += c == ' ' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return k;
}

void BonusButton::Setup(Bonus* bonus) {
    data_ = bonus;
    SetupUI();
}

void BonusButton::SetupUI() {
    Bonus* b = data_.get();
    if (!b) return;
    if (tName) {
        tName->SetText(b->key);
        // Translated under "BONUS_" + the key in capitals, spaces as underscores.
        if (auto* i18n = tName->GetComponent<gearvane::I18nElement>()) i18n->SetKey(TextKey(b->key));
    }
    if (iIcon) iIcon->sprite = b->sprite;
}

void BonusButton::UnlockBonus(int persistence) {
    if (Bonus* b = data_.get()) BonusModule::UnlockBonus(b->key, persistence);
    UpdateUI();
}

void BonusButton::UpdateUI() {
    Bonus* b = data_.get();
    // Without a bonus the button stays clickable.
    if (bActivate) bActivate->SetInteractable(!(b && BonusModule::IsBonusActive(b->key)));
}

}  // namespace douse
