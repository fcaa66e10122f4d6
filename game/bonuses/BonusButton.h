// BonusButton: one offered bonus, its name and icon on a button; disabled once the
// bonus is active.
#pragma once

#include <string>

#include "game/bonuses/Bonus.h"
#include "game/flow/QVBehaviour.h"

namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui

namespace douse {

class BonusButton : public QVBehaviour {
public:
    engine::Handle<ui::Button> bActivate;
    engine::Handle<ui::Text> tName;
    engine::Handle<ui::Image> iIcon;

    Bonus* data() const { return data_.get(); }
    void SetData(Bonus* b) { data_ = b; }

    // The translation key of a bonus's name.
    static std::string TextKey(const std::string& bonusKey);

    void Setup(Bonus* bonus);
    void UnlockBonus(int persistence);
    virtual void SetupUI();
    virtual void UpdateUI();

private:
    engine::Handle<Bonus> data_;
};

}  // namespace douse
