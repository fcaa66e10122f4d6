// SettingManager: creates the settings window once at start-up (the configuration's
// replacement template when it asks for one, else the library's own) and shows it on
// request.
#pragma once

#include "platform/engine/Object.h"
#include "platform/engine/Template.h"
#include "services/BaseManager.h"

namespace gearvane {

class SettingsWindow;

class SettingManager : public BaseManager {
public:
    engine::TemplateRef defaultSettingsWindowPrefab;
    engine::Handle<SettingsWindow> settingsWindow;

    void Show();

protected:
    void Awake() override;
};

}  // namespace gearvane

namespace gearvane {
// Binds the settings and localisation components; call once with the other services.
void RegisterSettingsComponents();
}  // namespace gearvane
