/*
 * Wires the buttons of the home, in-game, lose and win menus, and runs the pulse of the customize
 * button and the percent count of the win screen. Each state change made here sits in a callback
 * given to ShowInterstitial, so the game moves on when the advertisement service calls back. In
 * the win menu SetUI sets the starting percent and UpdateUI the new target, in that order; Update
 * then counts from one to the other and reveals the button that continues. The registration at the
 * end ties these types and their fields to names.
 */
#include "game/ui/Menus.h"
#include "game/ui/UI_BossProgress.h"

#include <cmath>

#include "game/flow/Game.h"
#include "game/player/Player.h"
#include "game/player/PlayerControls.h"
#include "game/player/WeaponData.h"
#include "game/ui/AimHint.h"
#include "game/ui/ButtonCooldown.h"
#include "game/ui/DragDrop.h"
#include "game/ui/FeaturesUnlock.h"
#include "game/ui/LevelLabel.h"
#include "game/ui/LockedWeapon.h"
#include "game/ui/MenuCustomize.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/BackStack.h"
#include "platform/engine/Log.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UI.h"
#include "services/AdsManager.h"
#include "services/QVManager.h"
#include "services/SettingManager.h"
#include "services/SoundManager.h"

namespace douse {
namespace {

gearvane::AdsManager* Ads() {
    gearvane::QVManager* m = gearvane::QVManager::instance.get();
    return m ? m->adsManager.get() : nullptr;
}

// Through the ads service when there is one; straight on otherwise.
void ShowInterstitial(std::function<void()> then) {
    if (gearvane::AdsManager* ads = Ads()) ads->ShowInterstitial(std::move(then));
    else then();
}

void PlayButtonSound() {
    gearvane::QVManager* m = gearvane::QVManager::instance.get();
    if (gearvane::SoundManager* s = m ? m->soundManager.get() : nullptr) s->PlayEffect("UIButton", 1.5f, 1.0f, "", 0.03f);
}

void GoTo(Game::States s) {
    // The game is looked up when the call is made, so callbacks that run after an advertisement
    // need no pointer to the menu that started them.
    if (Game* g = QVBehaviour::GAME.get()) g->SetState(s);
}

void SetShown(const engine::Handle<ui::Button>& b, bool shown) {
    if (b) b->gameObject().SetActive(shown);
}

}  // namespace

// ---------------------------------------------------------------- home

void MenuHome::Start() {
    QVBehaviour::Start();
    if (bPlay)
        bPlay->onClick.AddListener(
            [this] {
                // The pulse stops and NewPower is reset before the advertisement is requested,
                // while the click sound and the state change wait for its callback.
                ClearFeedback();
                ShowInterstitial([] {
                    PlayButtonSound();
                    GoTo(Game::States::Playing);
                });
            },
            this);
    if (bSetting)
        bSetting->onClick.AddListener(
            [] {
                PlayButtonSound();
                gearvane::QVManager* m = gearvane::QVManager::instance.get();
                if (gearvane::SettingManager* settings = m ? m->settingManager.get() : nullptr) settings->Show();
            },
            this);
    if (bCustom)
        bCustom->onClick.AddListener(
            [this] {
                ClearFeedback();
                PlayButtonSound();
                Game* g = QVBehaviour::GAME.get();
                if (!g || !g->menuCustomize) {
                    engine::Log::Info("[menu] the customize menu is not part of this build yet");
                    return;
                }
                g->menuCustomize->gameObject().SetActive(true);
                gameObject().SetActive(false);
                if (UI_BossProgress* strip = UI_BossProgress::Instance()) strip->gameObject().SetActive(false);
            },
            this);
}

void MenuHome::OnEnable() {
    // LockedWeapon sets the flag during the win screen, so the pulse begins when the home menu is
    // next enabled.
    if (NewPower) FeedbackCustomButton(true);
}

void MenuHome::ClearFeedback() {
    // The button's scale and tweens are left alone when no new weapon was flagged. The flag is
    // reset last because it decides whether there is a pulse to stop.
    if (NewPower) FeedbackCustomButton(false);
    NewPower = false;
}

void MenuHome::FeedbackCustomButton(bool value) {
    if (!bCustom) return;
    engine::Transform& t = bCustom->transform();
    auto* image = bCustom->GetComponent<ui::Image>();
    if (value) {
        // The colour must be read before the tween starts to change it, since this is the value
        // put back when the tween is killed.
        if (image) customColor_ = image->color;
        // A loop count of -1 repeats without end, so the pulse runs until it is killed or the
        // linked menu goes away.
        tween::DOScale(t, 1.1f, 0.5f).SetEase(tween::Ease::InOutQuad).SetLoops(-1, tween::LoopType::Yoyo).SetLink(this);
        if (image) {
            // The tween's callbacks hold a handle and check it, because the image may be gone by
            // the time they run. The colour to restore is copied for the same reason: OnKill then
            // needs nothing from the menu.
            engine::Handle<ui::Image> img(image);
            engine::Color restore = customColor_;
            tween::To<engine::Color>([img] { return img ? img->color : engine::Color{}; },
                                     [img](engine::Color c) { if (img) img->color = c; }, engine::Color{0.7f, 0.4f, 0.9f, 1},
                                     0.5f)
                .SetEase(tween::Ease::InOutQuad)
                .SetLoops(-1, tween::LoopType::Yoyo)
                .SetTarget(image)
                .SetLink(this)
                .OnKill([img, restore] { if (img) img->color = restore; });
        }
    } else {
        tween::DOKill(t, false);
        // The colour tween is found by the target it was given, and its OnKill restores the
        // colour. The scale tween has no such callback, so the scale is set back by hand, after
        // the kill so that the tween cannot overwrite it.
        if (image) tween::Kill(image);
        t.SetLocalScale({1, 1, 1});
    }
}

// ---------------------------------------------------------------- in game, lose

void MenuGame::Start() {
    QVBehaviour::Start();
    if (bBack) bBack->onClick.AddListener([this] { Back(); }, this);
}

void MenuGame::Back() {
    ShowInterstitial([] { GoTo(Game::States::Home); });
}

void MenuGame::OnEnable() {
    // In play the back key leaves the level, as the home button does.
    backId_ = engine::Runtime::Current().Service<ui::BackStack>().Push(
        [this] {
            Back();
            return true;
        },
        this);
}

void MenuGame::OnDisable() {
    if (auto* back = engine::Runtime::Current().FindService<ui::BackStack>()) back->Remove(backId_);
    backId_ = 0;
}

void MenuGame::SetIcone(int i, const WeaponData& data) {
    // The list is filled from the player's rig on first use. A missing button is added as null
    // rather than skipped, so that index i still means slot i; with no player yet the list stays
    // empty and the next call tries again.
    if (bWeapons.empty())
        if (Player* p = player())
            if (auto* rig = p->GetComponentInChildren<WeaponButtons>(true))
                for (auto& b : rig->buttons) bWeapons.emplace_back(b ? b->GetComponent<ui::Button>() : nullptr);
    if (i < 0 || i >= static_cast<int>(bWeapons.size()) || !bWeapons[static_cast<size_t>(i)]) return;
    ui::Button& button = *bWeapons[static_cast<size_t>(i)];
    engine::Transform& t = button.transform();
    if (ui::Image* icon = t.childCount() > 0 ? t.GetChild(0)->gameObject().GetComponent<ui::Image>() : nullptr) {
        icon->sprite = data.sprite;
        // An image without a sprite is switched off rather than left to draw an empty shape.
        icon->SetEnabled(data.sprite != nullptr);
    }
    // Whether the button can be pressed depends on the weapon type and not on the icon, so a
    // weapon without a sprite stays usable.
    button.SetInteractable(data.waterType != WaterProjectionType::NONE);
}

void MenuGame::SetBottleButton(bool value) { SetShown(bBottle, value); }
void MenuGame::SetTyphoonButton(bool value) { SetShown(bTyphoon, value); }

void MenuLose::Start() {
    QVBehaviour::Start();
    // Retrying leads to Home and not straight to Playing, so the level is started again from the
    // home menu.
    if (bRetry) bRetry->onClick.AddListener([] { ShowInterstitial([] { GoTo(Game::States::Home); }); }, this);
}

// ---------------------------------------------------------------- win

void MenuWin::Start() {
    QVBehaviour::Start();
    // Both buttons do no more than continue; Update decides which of them is shown, from _claim.
    auto next = [] { ShowInterstitial([] { GoTo(Game::States::Home); }); };
    if (bNext) bNext->onClick.AddListener(next, this);
    if (bClaim) bClaim->onClick.AddListener(next, this);
    if (bUnlock)
        bUnlock->onClick.AddListener(
            [] {
                gearvane::AdsManager* ads = Ads();
                if (!ads) return;
                ads->ShowRewarded([](bool earned) {
                    // An advertisement that ends without the reward changes nothing. The game is
                    // looked up after this check, when the result arrives, and not when the button
                    // is pressed.
                    if (!earned) return;
                    Game* g = QVBehaviour::GAME.get();
                    if (auto* unlock = dynamic_cast<FeaturesUnlock*>(g ? g->FeaturesUnlock() : nullptr)) unlock->UnlockNow();
                });
            },
            this);
}

void MenuWin::ShowPercent(int percent) {
    if (_percentTxt) _percentTxt->SetText(std::to_string(percent) + "%");
    // The fill runs from 0 to 1, so 45 shows as "45%" with a fill of 0.45.
    if (_fillImg) _fillImg->SetFillAmount(static_cast<float>(percent) / 100.0f);
}

void MenuWin::SetUI(render::SpriteRef sprite, float percent) {
    if (_backImg) _backImg->sprite = sprite;
    if (_fillImg) _fillImg->sprite = sprite;
    // This value is shown at once and also becomes the start of the count that the next UpdateUI
    // sets up.
    _target_percent = static_cast<int>(std::trunc(percent));
    ShowPercent(_target_percent);
}

void MenuWin::UpdateUI(float percent) {
    // The old target has to be saved before it is overwritten. After SetUI with 33.4 and UpdateUI
    // with 66.8, the count runs from 33 to 66.
    _previous_percent = _target_percent;
    _target_percent = static_cast<int>(std::floor(percent));
    _startCallback = true;
    // Rounding down keeps 99.9 at 99, so the claim button is not offered before the step is really
    // reached.
    _claim = _target_percent > 99;
    SetShown(bUnlock, !_claim);
}

void MenuWin::DeactiveUnlock() {
    // The parent is hidden rather than the element, so whatever else sits under that parent
    // disappears with it.
    auto hideParent = [](engine::Component* c) {
        if (c && c->transform().parent()) c->transform().parent()->gameObject().SetActive(false);
    };
    hideParent(_backImg.get());
    hideParent(_fillImg.get());
    hideParent(_percentTxt.get());
    SetShown(bUnlock, false);
    SetShown(bNext, true);
    SetShown(bClaim, false);
}

void MenuWin::Update() {
    // Runs once per UpdateUI. Both continue buttons are hidden, and the count starts half a second
    // later, when the callback sets _time to 0; until then _time normally rests at its limit and
    // the block below is skipped.
    if (_startCallback) {
        SetShown(bNext, false);
        SetShown(bClaim, false);
        _startCallback = false;
        InvokeCallback(0.5f, [this] { _time = 0; });
    }
    if (_time < TIME_TO_UPDATE) {
        _time += engine::Time::deltaTime();
        // The cap makes the last frame land exactly on the target, however long that frame is.
        // Halfway from 33 to 66 the sum is 49.5, shown as 49.
        float f = std::min(_time / TIME_TO_UPDATE, 1.0f);
        _cur_percent = static_cast<int>(std::trunc(f * static_cast<float>(_target_percent - _previous_percent) +
                                                   static_cast<float>(_previous_percent)));
        ShowPercent(_cur_percent);
        // This is reached once per count, because the next frame no longer passes the outer test.
        // The effect plays only when the count ends at 100 or more.
        if (_time >= TIME_TO_UPDATE) {
            SetShown(_claim ? bClaim : bNext, true);
            if (_cur_percent >= 100 && _fxUnlock) _fxUnlock->Play();
        }
    }
    if (bUnlock) {
        gearvane::AdsManager* ads = Ads();
        // Asked every frame, since an advertisement can become ready, or stop being so, while the
        // menu is open.
        bUnlock->SetInteractable(ads && ads->IsRewardedAdReady());
    }
}

// The strings are the registered names and need not match the members: _bonusMenu is registered as
// "bonusMenu". Data that uses a name loses its field if the string changes, whereas a member can
// be renamed freely as long as its string stays.
void RegisterMenuComponents() {
    auto& r = engine::ComponentRegistry::Get();
    r.Register<MenuHome>("MenuHome")
        .Field("bPlay", &MenuHome::bPlay)
        .Field("bSetting", &MenuHome::bSetting)
        .Field("bCustom", &MenuHome::bCustom)
        .Field("bonusMenu", &MenuHome::_bonusMenu);
    r.Register<MenuGame>("MenuGame")
        .Field("bBack", &MenuGame::bBack)
        .Field("bBottle", &MenuGame::bBottle)
        .Field("bTyphoon", &MenuGame::bTyphoon)
        .Field("bWeapons", &MenuGame::bWeapons);
    r.Register<MenuLose>("MenuLose").Field("bRetry", &MenuLose::bRetry);
    r.Register<MenuWin>("MenuWin")
        .Field("_fxUnlock", &MenuWin::_fxUnlock)
        .Field("bNext", &MenuWin::bNext)
        .Field("bClaim", &MenuWin::bClaim)
        .Field("bUnlock", &MenuWin::bUnlock)
        .Field("_backImg", &MenuWin::_backImg)
        .Field("_fillImg", &MenuWin::_fillImg)
        .Field("_percentTxt", &MenuWin::_percentTxt);
    r.Register<FeaturesUnlock>("FeaturesUnlock")
        .Field("_unlockAll", &FeaturesUnlock::_unlockAll)
        .Field("_lockedFeatures", &FeaturesUnlock::_lockedFeatures);
    r.Register<LockedWeapon>("LockedWeapon").Field("dd", &LockedWeapon::dd);
    r.Register<DragDrop>("DragDrop")
        .Field("_waterType", &DragDrop::_waterType)
        .Field("image", &DragDrop::image)
        .Field("icon", &DragDrop::icon)
        .Field("lockimg", &DragDrop::lockimg);
    r.Register<MenuCustomize>("MenuCustomize")
        .Field("_done", &MenuCustomize::_done)
        .Field("_groupEquiped", &MenuCustomize::_groupEquiped)
        .Field("_groupUnequiped", &MenuCustomize::_groupUnequiped)
        .Field("_fakeImage", &MenuCustomize::_fakeImage);
    r.Register<ButtonCooldown>("ButtonCooldown")
        .Field("_cooldown", &ButtonCooldown::_cooldown)
        .Field("_resetOnStateChange", &ButtonCooldown::_resetOnStateChange)
        .Field("_imagesFill", &ButtonCooldown::_imagesFill)
        .Field("_imagesTransparent", &ButtonCooldown::_imagesTransparent);
    r.Register<LevelLabel>("LevelLabel").Field("_key", &LevelLabel::_key).Field("_text", &LevelLabel::_text);
    r.Register<AimHint>("AimHint")
        .Field("_content", &AimHint::_content)
        .Field("_finger", &AimHint::_finger)
        .Field("_travel", &AimHint::_travel)
        .Field("_period", &AimHint::_period);
    // Besides registering the strip, this call installs the hook through which Map shows and hides
    // it.
    RegisterBossProgressComponent();
}

}  // namespace douse
