/*
 * Runs the debug window: a password page, a list of cheat buttons, a page for choosing an A/B
 * sample and one page shared by all typed values. Reset picks the page to show from the stored
 * unlock flag. Init wires the controls and creates the built-in buttons, so it should run once per
 * window. Clicking a value button leaves its check in _currentInputAction, which the OK button
 * then runs, so the button clicked last decides what the typed text changes. The static Add
 * functions find the live window through the services manager.
 */
#include "services/SettingsDebugWindow.h"

#include <cmath>
#include <cstdlib>

#include "platform/engine/GameObject.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/sdk/ads/AdMediation.h"
#include "platform/ui/UI.h"
#include "services/ABTestingManager.h"
#include "services/AdsManager.h"
#include "services/QVDataManager.h"
#include "services/QVManager.h"
#include "services/SettingManager.h"
#include "services/SettingsWindow.h"

namespace gearvane {

namespace {

void SetShown(const engine::Handle<engine::GameObject>& g, bool shown) {
    if (g) g->SetActive(shown);
}

// Gives null as soon as one link from the services manager to the debug window is missing, so
// callers must test the result.
SettingsDebugWindow* Live() {
    QVManager* m = QVManager::instance.get();
    if (!m || !m->settingManager || !m->settingManager->settingsWindow) return nullptr;
    return m->settingManager->settingsWindow->debugWindow.get();
}

std::string Number(float v) {
    char buf[32];
    // At most six significant digits and no trailing zeros: 30.0f gives "30" and 0.5f gives "0.5".
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

const engine::Color kRed{1, 0, 0, 1};
const engine::Color kBlack{0, 0, 0, 1};

}  // namespace

// Accepts one finite number, zero or more, with spaces around it. " 2.5 " gives 2.5, while "3s",
// "-1", "nan" and "inf" give nothing.
std::optional<float> SettingsDebugWindow::ParseValue(const std::string& text) {
    const char* begin = text.c_str();
    while (*begin == ' ') ++begin;
    char* end = nullptr;
    float v = std::strtof(begin, &end);
    // strtof leaves end at the start when it finds no number; without this test an empty field
    // would read as 0.
    if (end == begin) return std::nullopt;
    while (*end == ' ') ++end;
    if (*end != '\0' || !std::isfinite(v) || v < 0) return std::nullopt;
    return v;
}

// Red marks a refused entry, and the onValueChanged listeners set in Init turn it black again at
// the next edit.
void SettingsDebugWindow::MarkInput(engine::Handle<ui::InputField>& field, bool wrong) {
    if (field && field->textComponent) field->textComponent->color = wrong ? kRed : kBlack;
}

// The unlock flag is read from the data manager, so once the key was accepted this goes straight
// to the cheats. Without that manager the window counts as locked.
void SettingsDebugWindow::Reset() {
    QVManager* m = qvManager();
    bool unlocked = m && m->dataManager && m->dataManager->GetDebugWindowOpened();
    SetShown(pwdPopup, !unlocked);
    SetShown(cheatsWindow, unlocked);
    SetShown(abInputWindow, false);
    SetShown(customInputWindow, false);
}

bool SettingsDebugWindow::IsPasswordValid() const {
    QVManager* m = qvManager();
    if (!m || !pwdInput) return false;
    // QVManager::Awake fills in a default configuration when none is set, so an awake manager has
    // one to read.
    const std::string& key = m->qvConfig->gameQvId;
    // An unset key never unlocks.
    return !key.empty() && pwdInput->text() == key;
}

void SettingsDebugWindow::Init() {
    // Hides the whole window and leaves its pages as they are; going back to the first page is
    // Reset's work.
    auto close = [this] { gameObject().SetActive(false); };
    if (bClose) bClose->onClick.AddListener(close, this);

    // Lock page.
    if (bPwdCancel) bPwdCancel->onClick.AddListener(close, this);
    if (pwdInput) pwdInput->onValueChanged.AddListener([this](const std::string&) { MarkInput(pwdInput, false); }, this);
    if (bPwdOk)
        bPwdOk->onClick.AddListener(
            [this] {
                if (!IsPasswordValid()) {
                    MarkInput(pwdInput, true);
                    return;
                }
                if (QVManager* m = qvManager(); m && m->dataManager) m->dataManager->SetDebugWindowOpened(true);
                // The key is cleared so that it does not stand in the field if the password page
                // is shown again.
                if (pwdInput) pwdInput->SetTextWithoutNotify("");
                SetShown(pwdPopup, false);
                SetShown(cheatsWindow, true);
            },
            this);

    // The ad-mediation debugging screen.
    if (bMediationDebugger)
        bMediationDebugger->onClick.AddListener(
            [] {
                sdk::AdMediation::Get().ShowMediationDebugger();
            },
            this);

    // A/B page.
    QVManager* m = qvManager();
    const QVConfig* config = m ? m->qvConfig.get() : nullptr;
    bool hasSamples = config && !config->ABSamples.empty();
    if (bChooseAB) {
        bChooseAB->_interactable = hasSamples;
        bChooseAB->SetInteractable(hasSamples);
    }
    if (hasSamples) {
        if (abDropdown) {
            // The control group takes index 0 and the configured samples follow, so samples "a"
            // and "b" are at 1 and 2.
            std::vector<std::string> options{"control"};
            options.insert(options.end(), config->ABSamples.begin(), config->ABSamples.end());
            abDropdown->ClearOptions();
            abDropdown->AddOptions(options);
        }
        if (bChooseAB) bChooseAB->onClick.AddListener([this] { SetShown(abInputWindow, true); }, this);
    }
    if (bAbCancel) bAbCancel->onClick.AddListener([this] { SetShown(abInputWindow, false); }, this);
    if (bAbOk) bAbOk->onClick.AddListener([this] { ApplyChosenSample(); }, this);

    // Value-input page.
    if (bInputCancel) bInputCancel->onClick.AddListener([this] { SetShown(customInputWindow, false); }, this);
    if (bInputOk)
        bInputOk->onClick.AddListener(
            [this] {
                // The action's result decides whether the page closes: false keeps it open with
                // the text in red. With no action or no input field, OK just closes the page.
                if (_currentInputAction && customInput && !_currentInputAction(customInput->text())) {
                    MarkInput(customInput, true);
                    return;
                }
                SetShown(customInputWindow, false);
            },
            this);
    if (customInput) customInput->onValueChanged.AddListener([this](const std::string&) { MarkInput(customInput, false); }, this);

    SetupCheckedWindow(
        CreateButton("Change Interstitial Delay"),
        [](const std::string& text) {
            std::optional<float> v = ParseValue(text);
            QVManager* q = qvManager();
            // A missing ads manager also counts as a refusal, so the text turns red even for a
            // good number.
            if (!v || !q || !q->adsManager) return false;
            q->adsManager->delayInterstitialOverride = *v;
            return true;
        },
        [] {
            QVManager* q = qvManager();
            if (!q || !q->adsManager) return std::string();
            float o = q->adsManager->delayInterstitialOverride;
            // A negative override means that none is set. An override of 45 shows "45", while -1
            // shows the configured interval. Since ParseValue refuses negatives, a typed 0 is a
            // real override.
            return Number(o >= 0 ? o : q->qvConfig->InterstitialInterval);
        });
    SetupCheckedWindow(
        CreateButton("Change Timescale"),
        [](const std::string& text) {
            std::optional<float> v = ParseValue(text);
            if (!v) return false;
            engine::Time::SetTimeScale(*v);
            return true;
        },
        [] { return Number(engine::Time::timeScale()); });
}

void SettingsDebugWindow::ApplyChosenSample() {
    QVManager* m = qvManager();
    if (!m || !abDropdown || abDropdown->options.empty()) return;
    // The list is known not to be empty here; otherwise the upper bound would be -1, below the
    // lower one, which clamp does not allow.
    int index = std::clamp(abDropdown->value(), 0, static_cast<int>(abDropdown->options.size()) - 1);
    std::string chosen = abDropdown->options[static_cast<size_t>(index)].text;
    // Everything stored goes, the game's progress included; the new sample starts afresh.
    engine::Prefs::DeleteAll();
    // Worked out and stored after the wipe, so the wipe cannot take the new choice with it.
    // Without the A/B manager the text is built here: version 3 and "control" give "3-control".
    std::string stored = m->abTestingManager ? m->abTestingManager->ConvertSample(chosen)
                                             : std::to_string(m->qvConfig->ABVersion) + "-" + chosen;
    if (m->dataManager) m->dataManager->SetPlayerSample(stored);
    // A quitApplication hook, when set, takes the place of the engine's own quit.
    if (quitApplication)
        quitApplication();
    else if (engine::Runtime* rt = engine::Runtime::CurrentOrNull())
        rt->RequestQuit();
}

// Copies the button template into the cheats list. The result is null when the template or the
// list is missing or the copy has no button, and the setup methods accept that null.
ui::Button* SettingsDebugWindow::CreateButton(const std::string& buttonTitle) {
    if (!pfDebugButton || !cheatsContent) return nullptr;
    engine::GameObject* copy = engine::Instantiate(pfDebugButton, &cheatsContent->transform());
    if (!copy) return nullptr;
    copy->SetName(buttonTitle);
    auto* button = copy->GetComponent<ui::Button>();
    // Listeners that came with the copy are dropped, so a click runs only what is added
    // afterwards.
    if (button) button->onClick.RemoveAllListeners();
    if (auto texts = copy->GetComponentsInChildren<ui::Text>(true); !texts.empty()) texts.front()->SetText(buttonTitle);
    return button;
}

// Ties a button to the shared value page. The button keeps its own check and puts it in place of
// the previous one on each click. currentValue is also called per click, so the field opens with
// the value of that moment.
void SettingsDebugWindow::SetupCheckedWindow(ui::Button* button, std::function<bool(const std::string&)> onValidate,
                                             CurrentValueSetter currentValue) {
    if (!button) return;
    button->onClick.AddListener(
        [this, onValidate = std::move(onValidate), currentValue = std::move(currentValue)] {
            SetShown(customInputWindow, true);
            if (customInput) {
                customInput->SetTextWithoutNotify(currentValue ? currentValue() : "");
                // Setting the text without notice skips the listener that clears the mark, so red
                // left by an earlier entry is cleared here.
                MarkInput(customInput, false);
            }
            _currentInputAction = onValidate;
        },
        this);
}

// Adapts a callback that gives no verdict. The wrapper returns true whatever was typed, so the
// page closes and onValidate has to deal with bad text itself.
void SettingsDebugWindow::SetupCustomWindow(ui::Button* button, std::function<void(const std::string&)> onValidate,
                                            CurrentValueSetter currentValue) {
    SetupCheckedWindow(
        button,
        [onValidate = std::move(onValidate)](const std::string& text) {
            if (onValidate) onValidate(text);
            return true;
        },
        std::move(currentValue));
}

// With no live window the action is dropped and null returned, so call this after the settings
// window has been created.
ui::Button* SettingsDebugWindow::AddDirectCustomDebug(const std::string& buttonTitle, std::function<void()> onClick) {
    SettingsDebugWindow* w = Live();
    ui::Button* b = w ? w->CreateButton(buttonTitle) : nullptr;
    if (b && onClick) b->onClick.AddListener(std::move(onClick), w);
    return b;
}

ui::Button* SettingsDebugWindow::AddInputCustomDebug(const std::string& buttonTitle,
                                                     std::function<void(const std::string&)> onValidate,
                                                     CurrentValueSetter currentValue) {
    SettingsDebugWindow* w = Live();
    ui::Button* b = w ? w->CreateButton(buttonTitle) : nullptr;
    // A button exists only if the window was found, so testing b also covers w.
    if (b) w->SetupCustomWindow(b, std::move(onValidate), std::move(currentValue));
    return b;
}

void SettingsDebugWindow::Update() {}

}  // namespace gearvane
