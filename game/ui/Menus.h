// Menus: the four screens around play.  Home starts a level, the in-game menu leaves it,
// the lose menu retries and the win menu shows the unlock progress and continues; most
// buttons go through an interstitial advertisement first.
#pragma once

#include <vector>

#include "game/flow/AMenu.h"
#include "game/player/WeaponIcons.h"
#include "platform/engine/Object.h"
#include "platform/render/Texture.h"

namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui
namespace fx {
class ParticleSystem;
}

namespace douse {

class MenuHome : public AMenu {
public:
    engine::Handle<ui::Button> bPlay;
    engine::Handle<ui::Button> bSetting;
    engine::Handle<ui::Button> bCustom;
    engine::Handle<AMenu> _bonusMenu;
    bool NewPower = false;

    AMenu* bonusMenu() const override { return _bonusMenu.get(); }
    void ClearFeedback();

protected:
    void Start() override;
    void OnEnable() override;

private:
    void FeedbackCustomButton(bool value);
    engine::Color customColor_{1, 1, 1, 1};
};

class MenuGame : public AMenu, public WeaponIcons {
public:
    engine::Handle<ui::Button> bBack;
    engine::Handle<ui::Button> bBottle;
    engine::Handle<ui::Button> bTyphoon;
    // One per equipped slot; the icon is the image on each button's first child.  Left
    // empty in the scene, they are the rig's own weapon buttons.
    std::vector<engine::Handle<ui::Button>> bWeapons;
    void SetBottleButton(bool value);
    void SetTyphoonButton(bool value);
    void SetIcone(int i, const WeaponData& data) override;

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Back();
    int backId_ = 0;
};

class MenuLose : public AMenu {
public:
    engine::Handle<ui::Button> bRetry;

protected:
    void Start() override;
};

class MenuWin : public AMenu {
public:
    static constexpr float TIME_TO_UPDATE = 0.5f;
    engine::Handle<fx::ParticleSystem> _fxUnlock;
    engine::Handle<ui::Button> bNext;
    engine::Handle<ui::Button> bClaim;
    engine::Handle<ui::Button> bUnlock;
    engine::Handle<ui::Image> _backImg;
    engine::Handle<ui::Image> _fillImg;
    engine::Handle<ui::Text> _percentTxt;
    int _previous_percent = 0;
    int _target_percent = 0;
    int _cur_percent = 0;
    float _time = TIME_TO_UPDATE;
    bool _startCallback = false;
    bool _claim = false;

    void SetUI(render::SpriteRef sprite, float percent);
    void UpdateUI(float percent);
    void DeactiveUnlock();

protected:
    void Start() override;
    void Update() override;

private:
    void ShowPercent(int percent);
};

void RegisterMenuComponents();

}  // namespace douse
