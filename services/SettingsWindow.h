// SettingsWindow: the library's in-game settings — effects and music switches linked
// to their 0..10 volume sliders, the haptics switch, the language page, the privacy
// button, the version label whose double tap opens the debug window.  Each control is
// shown only when the configuration says the game has the feature.  LangSelector is one
// language's button on the language page; QVInvertedToggle shows its check graphic while
// the toggle is off.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "services/BaseManager.h"

namespace ui {
class Button;
class Graphic;
class Image;
class Slider;
class Text;
class Toggle;
class CanvasScaler;
}  // namespace ui

namespace gearvane {

class SettingsDebugWindow;

class LangSelector : public engine::Component {
public:
    engine::Handle<ui::Button> bLang;
    engine::Handle<ui::Image> icon;
    // Shows the language's own name ("Français"), whatever the language in force.
    engine::Handle<ui::Text> label;
    const std::string& lang() const { return _lang; }
    void Init(const std::string& lang, std::function<void()> onChoose);
    // Tints the button of the language in force so the page shows which one it is.
    void MarkCurrent(const std::string& current);

private:
    std::string _lang;
    engine::Color normalColor_ = engine::Color::white();
    bool normalKnown_ = false;
};

class QVInvertedToggle : public engine::Component {
public:
    // Shown while the toggle is off.
    engine::Handle<ui::Graphic> graphic;

protected:
    void Awake() override;
    void Start() override { Refresh(); }
    void LateUpdate() override { Refresh(); }

private:
    void Refresh();
};

class SettingsWindow : public BaseManager {
public:
    engine::Handle<ui::Button> bClose;
    engine::Handle<ui::Button> bCloseBlackBG;
    engine::Handle<ui::Button> bDataPrivacy;
    engine::Handle<engine::GameObject> buttonsParent;
    engine::Handle<engine::GameObject> panelBts;
    engine::Handle<engine::GameObject> soundEffectsParent;
    engine::Handle<ui::Toggle> bSoundEffect;
    engine::Handle<ui::Slider> sSoundEffect;
    engine::Handle<engine::GameObject> soundMusicParent;
    engine::Handle<ui::Toggle> bSoundMusic;
    engine::Handle<ui::Slider> sSoundMusic;
    engine::Handle<ui::Toggle> bVibration;
    engine::Handle<ui::Button> bLang;
    engine::Handle<ui::Image> iLang;
    engine::Handle<engine::GameObject> langsContent;
    std::vector<engine::Handle<LangSelector>> langSelectors;
    // Leaves the language page without choosing.
    engine::Handle<ui::Button> bLangBack;
    engine::Handle<ui::Text> tVersion;
    engine::Handle<ui::Button> bVersion;
    engine::Handle<SettingsDebugWindow> debugWindow;
    engine::Handle<ui::CanvasScaler> canvasScaler;

    // Two taps on the version label closer than this (unscaled seconds) open the debug window.
    static constexpr float DOUBLE_TAP = 0.3f;
    // Height in reference units that the pages (1900 high) need with a margin.
    static constexpr float MIN_PAGE_HEIGHT = 2050.0f;

    // One-time set-up, right after the window is created.
    virtual void Init();
    // Opens the window on its main page.
    void Show();
    void Hide();
    // Chooses how the window scales for the current screen.
    void FitToScreen();
    bool isShown() const;
    // The label text: "v<app>  sdk<library>", then " (<sample>)" when the player has one.
    static std::string VersionText(const std::string& appVersion, const std::string& sample);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // Back closes the innermost page first; true when the window used the key.
    bool OnBack();
    void InitToggleSliderCallbacks(ui::Toggle* toggle, std::function<void(bool)> onToggle, ui::Slider* slider,
                                   std::function<void(float)> onSlider);
    void InitLanguages(bool& shown);
    void MarkCurrentLanguage();
    void OnVersionTap();
    float _versionLastClick = -1000.0f;
    int backHandler_ = 0;
};

}  // namespace gearvane
