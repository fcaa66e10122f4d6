/*
 * Keeps one services object alive across scenes and turns the game's start and finish calls into
 * analytics reports and stored counts. Awake claims the instance and settles the configuration
 * before Start counts the launch. One open-game flag pairs the play hooks, so a repeated start or
 * a finish without a start changes nothing. Other managers are reached through handles tested at
 * each use, so an absent one only skips its part.
 */
#include "services/QVManager.h"

#include "platform/engine/Runtime.h"
#include "services/AnalyticsManager.h"
#include "services/MmpManager.h"
#include "services/QVDataManager.h"

namespace gearvane {
namespace {
std::optional<bool> g_testBuildOverride;
}

bool QVManager::IsTestBuild() {
    if (g_testBuildOverride) return *g_testBuildOverride;
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

void QVManager::SetTestBuildOverride(std::optional<bool> value) { g_testBuildOverride = value; }

void QVManager::Awake() {
    // A later copy removes itself, so the slots already filled on the first one stay in use.
    if (instance) {
        engine::DestroyImmediate(&gameObject());
        return;
    }
    instance = this;
    QVMANAGER = this;
    engine::DontDestroyOnLoad(gameObject());
    if (!qvConfig) {
        // Without the asset every switch reads as a new asset's default.
        engine::Log::Error("[Gearvane][CONFIG] the services manager has no configuration; using the defaults");
        qvConfig = std::make_shared<QVConfig>();
    }
    if (!IsTestBuild()) {
        // The loaded configuration may be shared, so the logs are switched off on a copy.
        auto own = std::make_shared<QVConfig>(*qvConfig);
        own->activeLogs = QVLogCategories::None;
        own->ABDebugLog = false;
        qvConfig = own;
    }
    engine::Log::Debug("[Gearvane] QVManager : Initialize !");
}

void QVManager::Start() {
    QVDataManager* data = dataManager.get();
    if (!data) return;
    data->IncrementPlayerLaunchCount();
    // The listener is added on launch 20 alone; launches 19 and 21 do not match.
    if (data->GetPlayerLaunchCount() == 20) {
        if (MmpManager* mmp = mmpManager.get())
            mmp->OnMmpsInit.AddListener(
                [this] {
                    if (MmpManager* m = mmpManager.get()) m->SendEvent("20_game_launch");
                },
                this);
    }
}

int QVManager::GetPlayerLaunchCount() const {
    const QVDataManager* data = dataManager.get();
    return data ? data->GetPlayerLaunchCount() : 0;
}

void QVManager::OnGameStarted(int level) {
    if (hasGameStarted_) return;
    hasGameStarted_ = true;
    if (AnalyticsManager* a = analyticsManager.get()) a->OnGameStarted(level);
    if (QVDataManager* d = dataManager.get()) d->IncrementPlayerGameCount();
    _currentLevel = level;
}

void QVManager::OnGameFinished(bool levelComplete) {
    if (!hasGameStarted_) return;
    FinishGame(levelComplete, "{}");
}

void QVManager::OnGameFinished(bool levelComplete, float score) {
    // The json argument fits the template overload exactly, so this does not call itself. A score
    // of 12.5 becomes {"score":12.5}.
    OnGameFinished(levelComplete, nlohmann::json{{"score", score}});
}

void QVManager::FinishGame(bool levelComplete, const std::string& json) {
    hasGameStarted_ = false;
    if (AnalyticsManager* a = analyticsManager.get()) a->OnGameFinished(levelComplete, json);
    if (QVDataManager* d = dataManager.get()) d->IncrementLevelPlayed(_currentLevel, levelComplete);
}

}  // namespace gearvane
