/*
 * Fills the menu with bonus buttons each time it is displayed and empties it each time it is
 * hidden. Display calls the virtual SetupUI, where the rewarded offer picks inactive bonuses from
 * BonusModule and adds a button for each, then collects the active buttons. While the offer
 * stands, the home menu's play button is off. It comes back through Hide, or once a reward has
 * been earned and the decline button has faded. Advertisement callbacks hold handles, since they
 * may run after the menu or a button has gone.
 */
#include "game/bonuses/BonusMenu.h"

#include "game/bonuses/BonusModule.h"
#include "game/flow/DataManager.h"
#include "game/flow/Game.h"
#include "game/ui/Menus.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UI.h"
#include "services/AdsManager.h"
#include "services/QVManager.h"
#include "services/SoundManager.h"

namespace douse {
namespace {

// Null when there is no manager. Declining then closes the menu at once, while a reward is
// refused.
gearvane::AdsManager* Ads() {
    gearvane::QVManager* m = gearvane::QVManager::instance.get();
    return m ? m->adsManager.get() : nullptr;
}

void PlayButtonSound() {
    gearvane::QVManager* m = gearvane::QVManager::instance.get();
    if (gearvane::SoundManager* s = m ? m->soundManager.get() : nullptr) s->PlayEffect("UIButton", 1.5f, 1.0f, "", 0.03f);
}

MenuHome* HomeMenu() {
    Game* g = QVBehaviour::GAME.get();
    return g ? dynamic_cast<MenuHome*>(g->menuHome.get()) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- the list

void BonusMenu::Start() {
    QVBehaviour::Start();
    if (bNoThanks)
        bNoThanks->onClick.AddListener(
            [this] {
                // Holds a handle rather than `this`, as the advertisement may end after the menu
                // is destroyed. Hide is virtual, so on the rewarded offer this also brings the
                // play button back.
                auto close = [self = engine::Handle<BonusMenu>(this)] {
                    if (BonusMenu* m = self.get()) m->Hide();
                    PlayButtonSound();
                };
                if (gearvane::AdsManager* ads = Ads()) ads->ShowInterstitial(close, -1, false);
                else close();
            },
            this);
}

void BonusMenu::Display() {
    AMenu::Display();
    SetupUI();
    // The list is rebuilt from the content node, not from AddBonusBtn, so it also takes in active
    // buttons already placed there.
    bonusBtn_.clear();
    if (!_content) return;
    // Buttons of an earlier display are switched off before they go at the frame's end.
    for (engine::Transform* child : _content->transform().children())
        if (child->gameObject().activeSelf())
            if (auto* b = child->gameObject().GetComponent<BonusButton>()) bonusBtn_.emplace_back(b);
}

void BonusMenu::Hide() {
    AMenu::Hide();
    CleanOldBonuses();
}

// Makes BonusModule filter its bonuses for the current map. An override must call this before it
// asks for the inactive ones.
void BonusMenu::SetupUI() { BonusModule::Reset(); }

void BonusMenu::CleanOldBonuses() {
    bonusBtn_.clear();
    if (!_content) return;
    // The children are gathered first, so switching off and destroying does not work on the list
    // being walked. Switching off matters too: Display and AddBonusBtn skip inactive children.
    std::vector<engine::GameObject*> old;
    for (engine::Transform* child : _content->transform().children()) old.push_back(&child->gameObject());
    for (engine::GameObject* g : old) {
        g->SetActive(false);
        engine::Destroy(g);
    }
}

BonusButton* BonusMenu::AddBonusBtn(Bonus* bonus) {
    if (!_pfBonusButton || !_content) {
        engine::Log::Error("[bonus] the bonus menu needs a button template and a content node", this);
        return nullptr;
    }
    engine::GameObject* copy = engine::Instantiate(_pfBonusButton, &_content->transform());
    BonusButton* button = copy ? copy->GetComponent<BonusButton>() : nullptr;
    if (!button) {
        engine::Log::Error("[bonus] " + _pfBonusButton->file() + ": a bonus button template needs a BonusButton on its root", this);
        return nullptr;
    }
    // Offer1, Offer2...: the place on screen names it, whatever bonus it holds.
    int place = 0;
    for (engine::Transform* child : _content->transform().children())
        if (child->gameObject().activeSelf()) ++place;
    copy->SetName("Offer" + std::to_string(place));
    copy->SetActive(true);
    button->SetData(bonus);
    button->SetupUI();
    return button;
}

// ---------------------------------------------------------------- the rewarded offer

void BMReward::ShowPlay(bool shown) {
    // The play button belongs to the home menu, so without that menu nothing happens.
    if (MenuHome* home = HomeMenu())
        if (home->bPlay) home->bPlay->gameObject().SetActive(shown);
}

void BMReward::Display() {
    ShowPlay(false);
    if (bNoThanks) {
        // Stops a fade left from an earlier display, found by the image it has as target. Left
        // running, it would keep lowering the alpha that is set back to 1 here.
        tween::Kill(bNoThanks->GetComponent<ui::Image>());
        if (auto* image = bNoThanks->GetComponent<ui::Image>()) image->color.a = 1;
        bNoThanks->gameObject().SetActive(true);
    }
    BonusMenu::Display();
    if (!gameObject().activeSelf()) return;  // SetupUI found nothing to offer
    DataManager* data = dataManager();
    // No offer on the first level or while a bonus is active on this map. Hide then removes the
    // buttons just made and shows the play button again.
    if ((data && data->GetLevel() == 1) || !BonusModule::GetActiveBonuses().empty()) Hide();
}

void BMReward::SetupUI() {
    BonusMenu::SetupUI();
    std::vector<Bonus*> offers = BonusModule::GetInactiveBonuses();
    if (offers.empty()) {
        Hide();
        return;
    }
    // At most two offers. Each pick is erased from the local list, so the same bonus cannot come
    // twice: with five bonuses and pick 3, four are left and the second pick is from 0 to 3.
    for (int i = 0; i < 2 && !offers.empty(); ++i) {
        int pick = engine::Random::Range(0, static_cast<int>(offers.size()));
        BonusButton* button = AddBonusBtn(offers[static_cast<size_t>(pick)]);
        offers.erase(offers.begin() + pick);
        if (!button || !button->bActivate) continue;
        engine::Handle<BonusButton> handle(button);
        button->bActivate->onClick.AddListener([this, handle] { Rewarded(handle); }, button);
    }
}

void BMReward::Rewarded(engine::Handle<BonusButton> button) {
    gearvane::AdsManager* ads = Ads();
    if (!ads) return;  // no advertisement, no reward
    // The result arrives later, so menu and button are both looked up again through handles, and
    // nothing is unlocked if either is gone.
    engine::Handle<BMReward> self(this);
    ads->ShowRewarded([self, button](bool earned) {
        BMReward* menu = self.get();
        BonusButton* b = button.get();
        if (!earned || !menu || !b) return;
        b->UnlockBonus(menu->persistence);
        if (b->bActivate)
            if (auto* image = b->bActivate->GetComponent<ui::Image>()) image->color = engine::Color{0, 1, 0, 1};
        menu->OnClickBonus();
        PlayButtonSound();
    });
}

void BMReward::OnClickBonus() {
    // When the decline button is already off, after an earlier reward's fade, there is nothing
    // left to swap.
    if (!bNoThanks || !bNoThanks->gameObject().activeInHierarchy()) return;
    auto* image = bNoThanks->GetComponent<ui::Image>();
    engine::Handle<BMReward> self(this);
    auto done = [self] {
        BMReward* m = self.get();
        if (!m) return;
        if (m->bNoThanks) m->bNoThanks->gameObject().SetActive(false);
        m->ShowPlay(true);
    };
    if (!image) {
        done();
        return;
    }
    engine::Handle<ui::Image> img(image);
    // Only the alpha changes; the button keeps its own tint while it fades.
    engine::Color clear = image->color;
    clear.a = 0;
    // The image as target lets Display kill this fade, and the play button appears only when its
    // half second has run out.
    tween::To<engine::Color>([img] { return img ? img->color : engine::Color{}; },
                             [img](engine::Color c) { if (img) img->color = c; }, clear, 0.5f)
        .SetEase(tween::Ease::Linear)
        .SetTarget(image)
        .SetLink(this)
        .OnComplete(done);
}

// Each way of closing the offer ends here, so the play button cannot stay hidden behind a closed
// menu.
void BMReward::Hide() {
    AMenu::Hide();
    CleanOldBonuses();
    ShowPlay(true);
}

}  // namespace douse
