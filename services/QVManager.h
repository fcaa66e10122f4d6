// QVManager: the services manager, the library's single entry point.  One persistent
// object made by QVBootstrapper before the first scene and kept across scene loads.  It
// holds the configuration, one slot per manager (each manager fills its own slot when it
// is created), the launch and game counters, and the game's two play hooks.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "services/BaseManager.h"
#include "services/QVConfig.h"

namespace gearvane {

class ABTestingManager;
class AdsManager;
class AnalyticsManager;
class SocialManager;
class I18nManager;
class MmpManager;
class PushNotificationManager;
class RequestManager;
class SettingManager;
class SoundManager;
class VibrationManager;
class QVDataManager;

class QVManager : public BaseManager {
public:
    // The one live services manager; none until the first one is created.
    static inline engine::Handle<QVManager> instance;

    bool HasGameStarted() const { return hasGameStarted_; }
    int currentLevel() const { return _currentLevel; }

    // Set on the template object.  Outside test builds the manager works on its own copy
    // with the optional logs switched off.
    QVConfigRef qvConfig;
    engine::Handle<ABTestingManager> abTestingManager;
    engine::Handle<AdsManager> adsManager;
    engine::Handle<AnalyticsManager> analyticsManager;
    engine::Handle<SocialManager> socialManager;
    engine::Handle<I18nManager> i18nManager;
    engine::Handle<MmpManager> mmpManager;
    engine::Handle<PushNotificationManager> pushNotificationManager;
    engine::Handle<RequestManager> requestManager;
    engine::Handle<SettingManager> settingManager;
    engine::Handle<SoundManager> soundManager;
    engine::Handle<VibrationManager> vibrationManager;
    engine::Handle<QVDataManager> dataManager;

    // The game entered play at level; ignored while a game is open.
    void OnGameStarted(int level);
    // The game ended; ignored when no game is open.
    void OnGameFinished(bool levelComplete);
    void OnGameFinished(bool levelComplete, float score);
    template <class T>
    void OnGameFinished(bool levelComplete, const T& data) {
        if (!hasGameStarted_) return;
        std::string json = "{}";
        try {
            json = nlohmann::json(data).dump();
        } catch (const std::exception&) {
            engine::Log::Error("Could not generate Json from the data given at the end of level " +
                               std::to_string(_currentLevel));
            json = "{}";
        }
        FinishGame(levelComplete, json);
    }

    int GetPlayerLaunchCount() const;
    bool IsFirstTimeAppLaunched() const { return GetPlayerLaunchCount() == 1; }
    // Developer builds (and the engine's debug builds) are test builds.
    static bool IsTestBuild();
    // Tests and the debug tools may force the answer; nullopt restores the build's own.
    static void SetTestBuildOverride(std::optional<bool> value);

protected:
    void Awake() override;
    void Start() override;

private:
    void FinishGame(bool levelComplete, const std::string& json);

    bool hasGameStarted_ = false;
    int _currentLevel = 0;
};

}  // namespace gearvane
