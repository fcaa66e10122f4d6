// AnalyticsManager: the session record.  One session per stretch of time in the
// foreground: device and game facts, loading time, frame rate with and without a
// full-screen advertisement, one record per game (opened and closed by the services
// manager's hooks), advertisement counters and paid impressions (IAdsAnalytics).  When
// the application goes to the background or quits, the document is stored in the
// outbox and posted to the games service; a new session starts on return.
//
// Unsent documents stay in the outbox (next to the preferences) and are posted again,
// oldest first: all of them at the next start, and those whose back-off has run out at
// each return to the foreground and while playing.  At quit the last post gets at most kQuitFlushSeconds.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "services/AdsAnalytics.h"
#include "services/BaseManager.h"
#include "services/SessionDocument.h"
#include "platform/http/Outbox.h"

namespace http {
class Request;
}

namespace gearvane {

class AnalyticsManager : public BaseManager, public IAdsAnalytics {
public:
    static inline bool SHOW_DEBUG = false;
    static inline int TIME_LOAD_NB = 10;
    static constexpr double kQuitFlushSeconds = 2.0;
    static constexpr const char* kSessionPath = "analytics/session";

    void OnGameStarted(int level);
    void OnGameFinished(bool win, const std::string& data);
    void AddEvent(const std::string& key, int amount);
    // "custom_event_<key>" for 0 <= key <= 63; other keys log an error and count nothing.
    void AddCustomEvent(int key, int amount);

    void InterstitialShow() override { AddEvent("interstitial_show", 1); }
    void InterstitialClick() override { AddEvent("interstitial_click", 1); }
    void RewardedShow() override { AddEvent("rewarded_show", 1); }
    void RewardedClick() override { AddEvent("rewarded_click", 1); }
    void BannerShow() override { AddEvent("banner_show", 1); }
    void BannerClick() override { AddEvent("banner_click", 1); }
    void AddInterstitialAdData(const AdData& adData) override;
    void AddRewardedAdData(const AdData& adData) override;
    void AddBannerAdData(const AdData& adData) override;

    // Whole milliseconds of game time since t, truncated.
    int GetPlaytime(double t) const;
    // Frame-rate averages since launch, rounded half to even; 0 without frames or time.
    int GetFps() const;
    int GetFpsNoAds() const;
    int GetFpsAds() const;
    std::string GetSessionJson() const;
    std::string GetAppJson() const;

    void SessionStart();
    void SessionEnd();
    // The open session, created when there is none.
    SessionData& GetSession();
    SessionData& session() { return GetSession(); }
    bool HasSession() const { return _appData.session.has_value(); }
    bool HasOpenGame() const { return _gameD.has_value(); }
    const AppData& appData() const { return _appData; }
    http::Outbox& outbox() { return outbox_; }
    // Posts the outbox's due documents that are not already on their way; a start posts
    // every one, waiting or not.
    void ResendDue(bool includeWaiting = false);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    void PostDocument(const std::string& body);
    void Send(int64_t id, const std::string& body);
    void OnPostFinished(int64_t id, const http::Request& request);
    void DebugSession() const;

    bool _onStart = false;
    AppData _appData;
    std::optional<size_t> _gameD;  // index of the open record in the session's games
    double _gamePlaytime = 0;
    double _sessionPlaytime = 0;
    double _timeLoad = 0;
    int _timeNb = 0;
    double _fpsNoAdsTime = 0;
    int _fpsNoAdsNb = 0;
    double _fpsAdsTime = 0;
    int _fpsAdsNb = 0;
    std::chrono::system_clock::time_point pauseTime;
    // The first frame after a return spans the absence (or frames ran while away): the
    // frames in between are not measured.
    bool skipMeasure_ = false;

    http::Outbox outbox_;
    std::set<int64_t> inFlight_;
    double nextOutboxCheck_ = 0;  // real time of the next look for due documents
};

}  // namespace gearvane
