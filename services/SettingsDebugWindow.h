// SettingsDebugWindow: the settings window's hidden tool page.  Locked behind the game's
// key until it is typed once per installation; then a list of debug buttons: the
// ad-mediation debugging screen, the A/B sample (clears the stored data and quits), the
// interstitial interval and the time scale.  Other code adds buttons with
// AddDirectCustomDebug and AddInputCustomDebug.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/engine/Object.h"
#include "platform/engine/Template.h"
#include "services/BaseManager.h"

namespace ui {
class Button;
class Dropdown;
class InputField;
}  // namespace ui

namespace gearvane {

class SettingsDebugWindow : public BaseManager {
public:
    using CurrentValueSetter = std::function<std::string()>;

    engine::Handle<engine::GameObject> pwdPopup;
    engine::Handle<ui::InputField> pwdInput;
    engine::Handle<ui::Button> bPwdCancel;
    engine::Handle<ui::Button> bPwdOk;
    engine::Handle<engine::GameObject> cheatsWindow;
    engine::Handle<ui::Button> bClose;
    engine::TemplateRef pfDebugButton;
    engine::Handle<engine::GameObject> cheatsContent;
    engine::Handle<ui::Button> bMediationDebugger;
    engine::Handle<ui::Button> bChooseAB;
    engine::Handle<engine::GameObject> abInputWindow;
    engine::Handle<ui::Dropdown> abDropdown;
    engine::Handle<ui::Button> bAbCancel;
    engine::Handle<ui::Button> bAbOk;
    engine::Handle<engine::GameObject> customInputWindow;
    engine::Handle<ui::InputField> customInput;
    engine::Handle<ui::Button> bInputCancel;
    engine::Handle<ui::Button> bInputOk;

    void Init();
    // Runs on every activation: the lock page or the buttons, no overlay.
    void Reset();
    bool IsPasswordValid() const;
    ui::Button* CreateButton(const std::string& buttonTitle);
    void SetupCustomWindow(ui::Button* button, std::function<void(const std::string&)> onValidate,
                           CurrentValueSetter currentValue);
    // The same with an entry that may refuse the typed text (it turns red, the page stays).
    void SetupCheckedWindow(ui::Button* button, std::function<bool(const std::string&)> onValidate,
                            CurrentValueSetter currentValue);

    static ui::Button* AddDirectCustomDebug(const std::string& buttonTitle, std::function<void()> onClick);
    static ui::Button* AddInputCustomDebug(const std::string& buttonTitle, std::function<void(const std::string&)> onValidate,
                                           CurrentValueSetter currentValue = nullptr);

    // A typed number that the two value entries accept: finite and not negative.
    static std::optional<float> ParseValue(const std::string& text);
    // Replaced by tests; quits the application by default.
    static inline std::function<void()> quitApplication;

protected:
    void OnEnable() override { Reset(); }
    void Update() override;

private:
    void ApplyChosenSample();
    void MarkInput(engine::Handle<ui::InputField>& field, bool wrong);
    std::function<bool(const std::string&)> _currentInputAction;
};

}  // namespace gearvane
