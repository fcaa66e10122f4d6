/*
 * Enters the localisation and settings components in the engine's component registry, each under a
 * string name, together with the member pointers of the fields that are registered by name.
 * RegisterSettingsComponents is the wider entry point: it runs RegisterI18nComponents itself and
 * then adds its own types to the same registry. The strings stand apart from the C++ identifiers,
 * so renaming a class or member in code leaves its registered name as it was, and the two are kept
 * in step by hand.
 */
#include "platform/engine/Template.h"
#include "platform/ui/UI.h"
#include "services/QVManager.h"
#include "services/I18nElement.h"
#include "services/I18nManager.h"
#include "services/I18nResourcesManager.h"
#include "services/SettingManager.h"
#include "services/SettingsDebugWindow.h"
#include "services/SettingsWindow.h"

namespace gearvane {

// Can be called alone for localisation without the settings types. RegisterSettingsComponents
// already does this, so calling both would register the same three names again.
void RegisterI18nComponents() {
    auto& r = engine::ComponentRegistry::Get();
    r.Register<I18nResourcesManager>("I18nResourcesManager");
    r.Register<I18nManager>("I18nManager").Field("i18NResourcesManager", &I18nManager::i18NResourcesManager);
    r.Register<I18nElement>("I18nElement");
}

void RegisterSettingsComponents() {
    auto& r = engine::ComponentRegistry::Get();
    RegisterI18nComponents();
    r.Register<SettingManager>("SettingManager").Field("defaultSettingsWindowPrefab", &SettingManager::defaultSettingsWindowPrefab);
    // Only the three handles are registered. _lang is filled by Init, and normalColor_ and
    // normalKnown_ by MarkCurrent, all at run time.
    r.Register<LangSelector>("LangSelector").Field("bLang", &LangSelector::bLang).Field("icon", &LangSelector::icon).Field("label", &LangSelector::label);
    r.Register<QVInvertedToggle>("QVInvertedToggle").Field("graphic", &QVInvertedToggle::graphic);
    // langSelectors is a vector where the other fields are single handles.
    // SettingsWindow::InitLanguages needs its first entry as the button to copy and appends the
    // copies itself.
    r.Register<SettingsWindow>("SettingsWindow")
        .Field("bClose", &SettingsWindow::bClose)
        .Field("bCloseBlackBG", &SettingsWindow::bCloseBlackBG)
        .Field("bDataPrivacy", &SettingsWindow::bDataPrivacy)
        .Field("buttonsParent", &SettingsWindow::buttonsParent)
        .Field("panelBts", &SettingsWindow::panelBts)
        .Field("soundEffectsParent", &SettingsWindow::soundEffectsParent)
        .Field("bSoundEffect", &SettingsWindow::bSoundEffect)
        .Field("sSoundEffect", &SettingsWindow::sSoundEffect)
        .Field("soundMusicParent", &SettingsWindow::soundMusicParent)
        .Field("bSoundMusic", &SettingsWindow::bSoundMusic)
        .Field("sSoundMusic", &SettingsWindow::sSoundMusic)
        .Field("bVibration", &SettingsWindow::bVibration)
        .Field("bLang", &SettingsWindow::bLang)
        .Field("iLang", &SettingsWindow::iLang)
        .Field("langsContent", &SettingsWindow::langsContent)
        .Field("langSelectors", &SettingsWindow::langSelectors)
        .Field("bLangBack", &SettingsWindow::bLangBack)
        .Field("tVersion", &SettingsWindow::tVersion)
        .Field("bVersion", &SettingsWindow::bVersion)
        .Field("debugWindow", &SettingsWindow::debugWindow)
        .Field("canvasScaler", &SettingsWindow::canvasScaler);
    // pfDebugButton is a TemplateRef, the other fields are handles to objects. _currentInputAction
    // and the static quitApplication hold functions and are not registered.
    r.Register<SettingsDebugWindow>("SettingsDebugWindow")
        .Field("pwdPopup", &SettingsDebugWindow::pwdPopup)
        .Field("pwdInput", &SettingsDebugWindow::pwdInput)
        .Field("bPwdCancel", &SettingsDebugWindow::bPwdCancel)
        .Field("bPwdOk", &SettingsDebugWindow::bPwdOk)
        .Field("cheatsWindow", &SettingsDebugWindow::cheatsWindow)
        .Field("bClose", &SettingsDebugWindow::bClose)
        .Field("pfDebugButton", &SettingsDebugWindow::pfDebugButton)
        .Field("cheatsContent", &SettingsDebugWindow::cheatsContent)
        .Field("bMediationDebugger", &SettingsDebugWindow::bMediationDebugger)
        .Field("bChooseAB", &SettingsDebugWindow::bChooseAB)
        .Field("abInputWindow", &SettingsDebugWindow::abInputWindow)
        .Field("abDropdown", &SettingsDebugWindow::abDropdown)
        .Field("bAbCancel", &SettingsDebugWindow::bAbCancel)
        .Field("bAbOk", &SettingsDebugWindow::bAbOk)
        .Field("customInputWindow", &SettingsDebugWindow::customInputWindow)
        .Field("customInput", &SettingsDebugWindow::customInput)
        .Field("bInputCancel", &SettingsDebugWindow::bInputCancel)
        .Field("bInputOk", &SettingsDebugWindow::bInputOk);
}

}  // namespace gearvane
