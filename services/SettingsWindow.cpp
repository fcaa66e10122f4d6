/*
 * Builds the settings window from a template and links its controls to the managers that keep the
 * values. SettingManager::Awake creates the window and calls Init, which puts the stored state in
 * the controls and attaches their listeners; those that need a manager look it up through
 * QVManager at each event instead of keeping a pointer. The sound, data and language managers must
 * be known to QVManager before Init runs, or their controls are not connected. After that Show,
 * Hide and OnBack switch the window and its pages, and a back handler is held while the window is
 * enabled.
 */
#include "services/SettingsWindow.h"

#include "platform/engine/Device.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "platform/ui/BackStack.h"
#include "platform/ui/UI.h"
#include "services/ABTestingManager.h"
#include "services/AdsManager.h"
#include "services/I18nManager.h"
#include "services/I18nResourcesManager.h"
#include "services/QVDataManager.h"
#include "services/QVManager.h"
#include "services/SettingManager.h"
#include "services/SettingsDebugWindow.h"
#include "services/SoundManager.h"
#include "services/VibrationManager.h"

namespace gearvane {

namespace {

// A missing object is skipped, so Init can call this for controls that a template leaves out.
void SetShown(engine::GameObject* g, bool shown) {
    if (g) g->SetActive(shown);
}
// For a component handle the whole game object is switched, not the component alone.
template <class T>
void SetShown(const engine::Handle<T>& c, bool shown) {
    if (c) c->gameObject().SetActive(shown);
}
bool Shown(const engine::Handle<engine::GameObject>& g) { return g && g->activeSelf(); }

// Controls that have not been created yet read their state from the template fields.
void SetToggle(ui::Toggle* t, bool on) {
    t->_isOn = on;
    // The silent setter keeps listeners from running, so putting in a stored value neither saves
    // it again nor moves the linked slider.
    t->SetIsOnWithoutNotify(on);
}
void SetSlider(ui::Slider* s, float v) {
    s->_value = v;
    s->SetValueWithoutNotify(v);
}

// Null without a QVManager as well as without a localisation manager, so callers test the result.
I18nManager* Localisation() {
    QVManager* m = BaseManager::qvManager();
    return m ? m->i18nManager.get() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- LangSelector

void LangSelector::Init(const std::string& lang, std::function<void()> onChoose) {
    _lang = lang;
    if (icon)
        if (I18nManager* i18n = Localisation()) icon->sprite = i18n->GetLangSprite(lang);
    if (label)
        if (I18nManager* i18n = Localisation(); i18n && i18n->resources())
            if (auto* table = i18n->resources()->GetStrings(lang))
                if (auto it = table->find("LANGUAGE_NAME"); it != table->end()) label->SetText(it->second);
    if (!bLang) return;
    // Cleared first, so another Init on this button replaces its handler instead of adding a
    // second one.
    bLang->onClick.RemoveAllListeners();
    bLang->onClick.AddListener(
        [this, onChoose = std::move(onChoose)] {
            if (I18nManager* i18n = Localisation()) i18n->SetLanguage(_lang);
            if (onChoose) onChoose();
        },
        this);
}

void LangSelector::MarkCurrent(const std::string& current) {
    auto* image = bLang ? bLang->targetGraphic.get() : nullptr;
    if (!image) return;
    // The untinted colour is taken on the first call only. Taken each time, it would pick up the
    // highlight of a button that is already marked, and that button could not return to its normal
    // colour.
    if (!normalKnown_) normalColor_ = image->color, normalKnown_ = true;
    image->color = _lang == current ? engine::Color::FromHex(0xf5cf5f) : normalColor_;
}

// ---------------------------------------------------------------- QVInvertedToggle

void QVInvertedToggle::Awake() {
    if (auto* t = GetComponent<ui::Toggle>()) t->onValueChanged.AddListener([this](bool) { Refresh(); }, this);
}

// Only the alpha changes, so the graphic's object stays active. Start and LateUpdate call this
// besides the toggle's event, which catches changes made with SetIsOnWithoutNotify, as SetToggle
// and the slider listener make them.
void QVInvertedToggle::Refresh() {
    auto* t = GetComponent<ui::Toggle>();
    if (!t || !graphic) return;
    graphic->color.a = t->isOn() ? 0.0f : 1.0f;
}

// ---------------------------------------------------------------- SettingsWindow

void SettingsWindow::Awake() {
    // Hidden until Show.
    gameObject().SetActive(false);
}

std::string SettingsWindow::VersionText(const std::string& appVersion, const std::string& sample) {
    std::string text = "v" + appVersion + "  sdk" + QVConfig::VERSION;
    if (!sample.empty()) text += " (" + sample + ")";
    return text;
}

// Listeners are added here and not removed, so a second call would make the handlers run twice.
// Without a QVManager nothing is set up and the controls stay as the template has them.
void SettingsWindow::Init() {
    QVManager* m = qvManager();
    if (!m) return;
    const QVConfig& config = *m->qvConfig;

    // 1. Screen fit.
    FitToScreen();

    // 2. Languages.
    bool langShown = false;
    InitLanguages(langShown);

    // 3. Buttons.
    auto hide = [this] { Hide(); };
    if (bClose) bClose->onClick.AddListener(hide, this);
    if (bCloseBlackBG) bCloseBlackBG->onClick.AddListener(hide, this);
    if (bDataPrivacy)
        bDataPrivacy->onClick.AddListener(
            [] {
                if (QVManager* q = qvManager(); q && q->adsManager) q->adsManager->DisplayGDPR();
            },
            this);

    // 4. Haptics.
    bool vibrationShown = config.Vibration && bVibration;
    // The configuration alone decides the visibility. vibrationShown also demands that the control
    // exists, because step 7 counts only what the panel really holds.
    SetShown(bVibration, config.Vibration);
    if (vibrationShown && m->dataManager) {
        SetToggle(bVibration.get(), m->dataManager->GetVibration());
        bVibration->onValueChanged.AddListener(
            [](bool on) {
                QVManager* q = qvManager();
                if (!q) return;
                // Stored before the impact is requested, so the request is made with the new
                // setting already in place.
                if (q->dataManager) q->dataManager->SetVibration(on);
                if (q->vibrationManager) q->vibrationManager->LightImpact(0.03f, "");
            },
            this);
    }

    // 5. Sounds.
    SoundManager* sound = m->soundManager.get();
    bool effectsShown = config.SoundEffect && soundEffectsParent;
    SetShown(soundEffectsParent.get(), config.SoundEffect);
    if (effectsShown && sound && bSoundEffect && sSoundEffect) {
        SetToggle(bSoundEffect.get(), sound->AreEffectsEnabled());
        // The slider runs 0..10 and the stored volume 0..1: 0.7 shows as 7, and the slider's
        // callback divides by 10 to store 0.7 again.
        SetSlider(sSoundEffect.get(), sound->GetEffectsVolume() * 10);
        InitToggleSliderCallbacks(
            bSoundEffect.get(), [](bool on) { if (QVManager* q = qvManager(); q && q->soundManager) q->soundManager->EnableEffects(on); },
            sSoundEffect.get(),
            [](float v) { if (QVManager* q = qvManager(); q && q->soundManager) q->soundManager->SetEffectsVolume(v / 10); });
    }
    bool musicShown = config.SoundMusic && soundMusicParent;
    SetShown(soundMusicParent.get(), config.SoundMusic);
    if (musicShown && sound && bSoundMusic && sSoundMusic) {
        SetToggle(bSoundMusic.get(), sound->IsMusicEnabled());
        SetSlider(sSoundMusic.get(), sound->GetMusicVolume() * 10);
        InitToggleSliderCallbacks(
            bSoundMusic.get(),
            [](bool on) {
                if (QVManager* q = qvManager(); q && q->soundManager) {
                    q->soundManager->EnableMusic(on);
                    q->soundManager->CheckStartStopMusic();
                }
            },
            sSoundMusic.get(),
            [](float v) {
                if (QVManager* q = qvManager(); q && q->soundManager) {
                    q->soundManager->SetMusicVolume(v / 10);
                    // Needed here as well as in the switch's callback. When music is switched on
                    // from volume 0, that callback runs first and CanMusic still fails on the
                    // volume; only after this SetMusicVolume can CheckStartStopMusic start a piece
                    // that has no player yet.
                    q->soundManager->CheckStartStopMusic();
                }
            });
    }

    // 6. Version.
    std::string sample = m->abTestingManager ? m->abTestingManager->GetPlayerSample() : "";
    if (tVersion) tVersion->SetText(VersionText(engine::Device::applicationVersion(), sample));
    if (bVersion) bVersion->onClick.AddListener([this] { OnVersionTap(); }, this);

    // 7. The panel only when it holds something.
    SetShown(panelBts.get(), effectsShown || musicShown || vibrationShown || langShown);

    // 8.
    if (debugWindow) debugWindow->Init();
}

void SettingsWindow::InitLanguages(bool& shown) {
    I18nManager* i18n = Localisation();
    I18nResourcesManager* tables = i18n ? i18n->resources() : nullptr;
    // A single language leaves nothing to choose, so the button appears from two tables on. The
    // result also tells Init whether the panel has a language entry.
    shown = tables && tables->i18ns.size() > 1;
    SetShown(bLang, shown);
    if (!shown) return;
    // The first flag is set directly, because the listener below runs only on a later change.
    if (iLang) iLang->sprite = i18n->GetCurrentSprite();
    // The flag follows every change of language, chosen here or not.
    i18n->onChange.AddListener(
        [this] {
            if (I18nManager* l = Localisation(); l && iLang) iLang->sprite = l->GetCurrentSprite();
            MarkCurrentLanguage();
        },
        this);
    if (bLang)
        bLang->onClick.AddListener(
            [this] {
                SetShown(buttonsParent.get(), false);
                SetShown(langsContent.get(), true);
            },
            this);
    if (bLangBack)
        bLangBack->onClick.AddListener(
            [this] {
                SetShown(langsContent.get(), false);
                SetShown(buttonsParent.get(), true);
            },
            this);
    if (langSelectors.empty() || !langSelectors[0]) return;
    // A raw pointer to the component, because emplace_back below may reallocate langSelectors and
    // a reference to its first element would then dangle.
    LangSelector* templ = langSelectors[0].get();
    auto onChoose = [this] {
        SetShown(buttonsParent.get(), true);
        SetShown(langsContent.get(), false);
    };
    // The template button itself serves EN and each other code gets a copy: EN, FR and DE make two
    // copies. The copies join langSelectors so that MarkCurrentLanguage reaches them, which is why
    // it is called after the loop.
    for (auto& [code, table] : tables->i18ns) {
        LangSelector* selector = templ;
        if (code != "EN") {
            // Beside the template, in the language page's grid.
            engine::GameObject* copy = engine::Instantiate(templ->gameObject(), templ->transform().parent());
            copy->SetName("Lang-" + code);
            selector = copy->GetComponent<LangSelector>();
            if (!selector) continue;
            langSelectors.emplace_back(selector);
        }
        selector->Init(code, onChoose);
    }
    MarkCurrentLanguage();
}

// Goes through the whole list, since the button that was marked before must get its normal colour
// back as well as the new one its tint.
void SettingsWindow::MarkCurrentLanguage() {
    I18nManager* i18n = Localisation();
    if (!i18n) return;
    const std::string current = i18n->GetLanguage();
    for (auto& selector : langSelectors)
        if (selector) selector->MarkCurrent(current);
}

void SettingsWindow::InitToggleSliderCallbacks(ui::Toggle* toggle, std::function<void(bool)> onToggle, ui::Slider* slider,
                                               std::function<void(float)> onSlider) {
    // Turning the switch moves the slider to one end, and the slider's listener then stores the
    // volume: on gives 10, stored as 1, and off gives 0. That listener finds the switch already in
    // agreement, so onToggle is not called a second time.
    toggle->onValueChanged.AddListener(
        [onToggle, s = engine::Handle<ui::Slider>(slider)](bool on) {
            onToggle(on);
            if (s) s->SetValue(on ? 10.0f : 0.0f);
        },
        this);
    // The switch follows the slider without snapping it: dragging up from 0 keeps the
    // dragged volume instead of jumping to 10.
    slider->onValueChanged.AddListener(
        [onToggle, onSlider, t = engine::Handle<ui::Toggle>(toggle)](float value) {
            // The silent setter skips the switch's listener, so onToggle is called by hand, before
            // onSlider. Dragging from 0 to 3 enables the sound and then stores 0.3; going on from
            // 3 to 4 only stores 0.4.
            bool on = value != 0;
            if (t && t->isOn() != on) {
                t->SetIsOnWithoutNotify(on);
                onToggle(on);
            }
            onSlider(value);
        },
        this);
}

void SettingsWindow::OnVersionTap() {
    float now = engine::Time::unscaledTime();
    // Taps at 10.0 and 10.2 are 0.2 apart and open the debug window; taps at 10.0 and 10.4 do not.
    // The start value of -1000 keeps the very first tap from counting as the second of a pair.
    if (now - _versionLastClick < DOUBLE_TAP && debugWindow) debugWindow->gameObject().SetActive(true);
    _versionLastClick = now;
}

// Landscape screens match between width and height; portrait ones by width, unless they
// are too short for the window's pages at that scale (tablets), which match by height.
void SettingsWindow::FitToScreen() {
    if (!canvasScaler) return;
    float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    // With the width matched, the screen is referenceResolution.x * h / w units high. For a
    // reference width of 1080, a 1536x2048 screen gives 1440, below MIN_PAGE_HEIGHT, so the height
    // is matched; 1080x2340 gives 2340 and the width is matched. A square screen takes the
    // portrait branch, and the w > 0 test avoids a division by zero.
    if (w > h)
        canvasScaler->matchWidthOrHeight = 0.69f;
    else
        canvasScaler->matchWidthOrHeight = w > 0 && canvasScaler->referenceResolution.x * h / w < MIN_PAGE_HEIGHT ? 1.0f : 0.0f;
}

// The fit is chosen again at every opening: a desktop window may have been resized since.
void SettingsWindow::Show() {
    FitToScreen();
    gameObject().SetActive(true);
    // Hide leaves the pages as they are, so the language page may still be open from the last
    // time.
    SetShown(buttonsParent.get(), true);
    SetShown(langsContent.get(), false);
}

void SettingsWindow::Hide() { gameObject().SetActive(false); }

bool SettingsWindow::isShown() const { return gameObject().activeInHierarchy(); }

// An open window takes the back key before the screens under it.
void SettingsWindow::OnEnable() {
    BaseManager::OnEnable();
    if (engine::Runtime* rt = engine::Runtime::CurrentOrNull())
        backHandler_ = rt->Service<ui::BackStack>().Push([this] { return OnBack(); }, this, ui::BackStack::kOverlay);
}

void SettingsWindow::OnDisable() {
    // 0 stands for no handler. The number is cleared even when there is no runtime, as there is
    // then no stack to remove it from.
    if (backHandler_)
        if (engine::Runtime* rt = engine::Runtime::CurrentOrNull()) rt->Service<ui::BackStack>().Remove(backHandler_);
    backHandler_ = 0;
    BaseManager::OnDisable();
}

bool SettingsWindow::OnBack() {
    // isShown looks at activeInHierarchy, so a window under an inactive parent leaves the key
    // unused.
    if (!isShown()) return false;
    // One step for each press: with the debug window open over the language page, the first press
    // closes the debug window, the second returns to the buttons and the third hides the settings.
    if (debugWindow && debugWindow->gameObject().activeSelf())
        debugWindow->gameObject().SetActive(false);
    else if (Shown(langsContent)) {
        SetShown(langsContent.get(), false);
        SetShown(buttonsParent.get(), true);
    } else
        Hide();
    return true;
}

// ---------------------------------------------------------------- SettingManager

void SettingManager::Awake() {
    QVManager* m = qvManager();
    if (!m) return;
    // Registered before a template is chosen, so the manager can be found even when no window can
    // be made; Show then does nothing.
    m->settingManager = this;
    engine::TemplateRef chosen = defaultSettingsWindowPrefab;
    const QVConfig& config = *m->qvConfig;
    // The configured window replaces the default only if the override is on, a name is given and
    // the template loads. Otherwise the default stays chosen.
    if (config.overrideSettingsWindow && !config.newSettingsWindowPrefab.empty())
        if (engine::TemplateRef replacement = engine::Resources::LoadTemplate(config.newSettingsWindowPrefab))
            chosen = replacement;
    if (!chosen) {
        engine::Log::Error("[Gearvane] SettingManager: no settings window template", &gameObject());
        return;
    }
    engine::GameObject* window = engine::Instantiate(chosen, &transform());
    settingsWindow = window ? window->GetComponent<SettingsWindow>() : nullptr;
    if (!settingsWindow) {
        engine::Log::Error("[Gearvane] SettingManager: the settings window template has no SettingsWindow", &gameObject());
        return;
    }
    // Set-up is done from here because the window's own Awake only hides it.
    settingsWindow->Init();
}

void SettingManager::Show() {
    if (settingsWindow) settingsWindow->Show();
}

}  // namespace gearvane
