// BonusMenu: the list of bonus buttons under the home menu, with its decline button.
// BMReward: the rewarded offer.  From the second level on, while no bonus is active,
// it offers up to two random inactive bonuses in place of the play button; a rewarded
// advertisement unlocks the one tapped for the next games, and declining goes through
// an interstitial back to the play button.
#pragma once

#include <vector>

#include "game/bonuses/Bonus.h"
#include "game/bonuses/BonusButton.h"
#include "game/flow/AMenu.h"
#include "platform/engine/Template.h"

namespace ui {
class Button;
}

namespace douse {

class BonusMenu : public AMenu {
public:
    engine::Handle<ui::Button> bNoThanks;
    engine::Handle<engine::GameObject> _content;
    engine::TemplateRef _pfBonusButton;

    const std::vector<engine::Handle<BonusButton>>& bonusBtn() const { return bonusBtn_; }

    void Display() override;
    void Hide() override;
    void CleanOldBonuses();

protected:
    void Start() override;
    virtual void SetupUI();
    BonusButton* AddBonusBtn(Bonus* bonus);

private:
    std::vector<engine::Handle<BonusButton>> bonusBtn_;
};

class BMReward : public BonusMenu {
public:
    int persistence = 2;

    void Display() override;
    void Hide() override;
    void OnClickBonus();

protected:
    void SetupUI() override;

private:
    void ShowPlay(bool shown);
    void Rewarded(engine::Handle<BonusButton> button);
};

}  // namespace douse
