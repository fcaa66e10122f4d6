/*
 * Collects what happens during one stretch of foreground time into _appData.session and turns it
 * into a JSON document when that stretch ends. Frame timings come in through Update, while games,
 * events and advertisement impressions come in through calls that all reach GetSession, which
 * opens a session on demand. SessionEnd fills in the totals and passes the body to PostDocument,
 * which stores it in the outbox before Send posts it. OnPostFinished then removes or keeps the
 * stored copy, and ResendDue picks up what was kept. The ids in inFlight_ tie these steps
 * together, so a document under way is not posted a second time.
 */
#include "services/AnalyticsManager.h"

#include <cmath>

#include "platform/engine/Device.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/http/HttpClient.h"
#include "platform/sdk/ads/AdMediation.h"
#include "services/ABTestingManager.h"
#include "services/AdsManager.h"
#include "services/MmpManager.h"
#include "services/PushNotificationManager.h"
#include "services/QVConfig.h"
#include "services/QVDataManager.h"
#include "services/QVManager.h"
#include "services/RequestManager.h"

namespace gearvane {
namespace {

constexpr const char* kRequestTag = "[Gearvane - Request] ";
// Update runs on each frame; this spacing keeps it from asking the outbox every time.
constexpr double kOutboxCheckSeconds = 5.0;

// Halves go to the even neighbour (the default rounding mode).
int RoundEven(double v) { return static_cast<int>(std::nearbyint(v)); }

// Sums of frame durations carry rounding noise (thirty 1/60 s frames add up to a hair
// over 0.5 s); whole microseconds first, so a half is a half.
int RoundSeconds(double seconds) { return RoundEven(std::round(seconds * 1e6) / 1e6); }

// The guard avoids a division by zero before anything is measured. Halves go to the even side: 5
// frames in 2 s is 2.5 and gives 2.
int Average(int frames, double seconds) { return frames <= 0 || seconds <= 0 ? 0 : RoundEven(frames / seconds); }

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

NullableString OrNull(const std::string& s) { return s.empty() ? NullableString() : NullableString(s); }

// A refusal the service will repeat (a malformed document), as opposed to an outage.
bool IsRefusal(const http::Request& r) {
    // 408 (request timeout) and 429 (too many requests) are client errors by number but pass with
    // time, so they count as outages and the document is kept.
    return r.status() >= 400 && r.status() < 500 && r.status() != 408 && r.status() != 429;
}

}  // namespace

// Opening the outbox here has it ready when Start calls ResendDue.
void AnalyticsManager::Awake() {
    if (QVManager* m = qvManager()) m->analyticsManager = this;
    // The outbox lives next to the preferences; a run without a preferences file (tests)
    // keeps it in memory.
    if (engine::Prefs::IsOpen()) outbox_.Open(engine::Prefs::Path().parent_path() / http::Outbox::kFileName);
}

// The device and game facts are filled in once and shared by the sessions of this run; only the
// advertising id is read again, in SessionEnd.
void AnalyticsManager::Start() {
    QVManager* m = qvManager();
    AppData& a = _appData;
    a.device_key = engine::Device::uniqueIdentifier();
    a.device_platform = 2;
    if (m)
        if (QVDataManager* d = m->dataManager.get()) a.device_advertising_id = d->GetAdvertisingId();
    a.device_model = engine::Device::deviceModel();
    a.device_os_version = engine::Device::operatingSystem();
    a.device_memory_size = engine::Device::systemMemorySize();
    a.device_processor_count = engine::Device::processorCount();
    a.device_processor_frequency = engine::Device::processorFrequency();
    a.device_processor_type = engine::Device::processorType();
    // An unset game key is null in the document, as the asset's default is.
    a.game_key = m && m->qvConfig ? OrNull(m->qvConfig->gameQvId) : NullableString();
    a.game_version = engine::Device::applicationVersion();
    if (m)
        if (ABTestingManager* ab = m->abTestingManager.get()) a.game_ab_testing = ab->GetPlayerSample();
    a.sdk_version = QVConfig::VERSION;
    SessionStart();
    // Until this is set, a pause ends no session and Update leaves the outbox alone, so nothing is
    // posted with the device facts still blank.
    _onStart = true;
    ResendDue(true);
}

void AnalyticsManager::Update() {
    engine::Runtime* rt = engine::Runtime::CurrentOrNull();
    // Unscaled time, because pausing the game behind a full-screen ad must not stop the measuring.
    double dt = rt ? rt->unscaledDeltaTime() : engine::Time::unscaledDeltaTime();
    if (rt && rt->applicationPaused()) {
        skipMeasure_ = true;
    } else if (skipMeasure_) {
        skipMeasure_ = false;
    } else if (_timeNb < TIME_LOAD_NB) {
        // The first TIME_LOAD_NB measured frames count as loading and stay out of the frame rates,
        // which their length would drag down.
        _timeLoad += dt;
        ++_timeNb;
    } else {
        QVManager* m = qvManager();
        AdsManager* ads = m ? m->adsManager.get() : nullptr;
        if (ads && ads->IsInterstitialOrRewardedVisible()) {
            _fpsAdsTime += dt;
            ++_fpsAdsNb;
        } else {
            _fpsNoAdsTime += dt;
            ++_fpsNoAdsNb;
        }
    }

    double now = engine::Time::realtimeSinceStartup();
    if (_onStart && now >= nextOutboxCheck_) {
        nextOutboxCheck_ = now + kOutboxCheckSeconds;
        std::optional<int64_t> due = outbox_.NextDue();
        // A document stays in the outbox while its post runs, so the sizes are compared: with two
        // stored and two in flight there is nothing to start, although both may read as due.
        if (due && *due <= outbox_.Now() && inFlight_.size() < static_cast<size_t>(outbox_.Count())) ResendDue();
    }
}

void AnalyticsManager::OnApplicationPause(bool paused) {
    if (paused) {
        // A pause that comes before Start has no complete document to send.
        if (!_onStart) return;
        SessionEnd();
        pauseTime = std::chrono::system_clock::now();
    } else {
        SessionStart();
        // Update may not have run during the pause, so the flag is set here as well; otherwise the
        // long first frame would enter the averages.
        skipMeasure_ = true;
        ResendDue();
    }
}

void AnalyticsManager::OnApplicationQuit() {
    BaseManager::OnApplicationQuit();
    SessionEnd();
    QVManager* m = qvManager();
    // Must follow SessionEnd, which starts the last post; flushing earlier would leave that post
    // without its time to finish.
    if (RequestManager* r = m ? m->requestManager.get() : nullptr) r->Flush(kQuitFlushSeconds);
}

// ---------------------------------------------------------------- session

SessionData& AnalyticsManager::GetSession() {
    // The key and the playtime origin are taken at creation, so an event arriving with no session
    // open starts a fresh one whose playtime counts from that moment.
    if (!_appData.session) {
        QVManager* m = qvManager();
        SessionData s;
        _sessionPlaytime = engine::Time::timeAsDouble();
        s.key = engine::Device::NewUuid();
        s.bundleID = engine::Device::applicationIdentifier();
        s.mmp = std::string(m && m->qvConfig && m->qvConfig->MmpAttribution ? "ATTRIBUTION" : "");
        s.mediation = std::string(m && m->adsManager ? Upper(sdk::AdMediation::Get().platformName()) : "");
        s.installerName = engine::Device::installerName();
        s.subplatform = std::string("Google");
        _appData.session = std::move(s);
    }
    QVManager* m = qvManager();
    // Copied on every call, not just at creation, so attribution that becomes known later still
    // reaches the document.
    if (MmpManager* mmp = m ? m->mmpManager.get() : nullptr) _appData.session->attribution = mmp->attribution();
    return *_appData.session;
}

void AnalyticsManager::SessionStart() {
    GetSession();
    DebugSession();
}

void AnalyticsManager::SessionEnd() {
    // A quit after a pause normally finds the session already closed and posts nothing more.
    if (!_appData.session) return;
    QVManager* m = qvManager();
    if (m)
        if (QVDataManager* d = m->dataManager.get()) _appData.device_advertising_id = d->GetAdvertisingId();
    SessionData& s = GetSession();
    s.is_first = m && m->IsFirstTimeAppLaunched();
    s.is_consent_flow_shown = false;
    s.consent_flow_status = 0;
    // Playtime counts from the opening of this session, while the load and frame figures below run
    // on from launch and are not reset between sessions.
    s.playtime = GetPlaytime(_sessionPlaytime);
    s.time_load = RoundSeconds(_timeLoad);
    s.time_ads = RoundSeconds(_fpsAdsTime);
    s.time_no_ads = RoundSeconds(_fpsNoAdsTime);
    s.fps = GetFps();
    s.fps_ads = GetFpsAds();
    s.fps_no_ads = GetFpsNoAds();
    s.app_tracking_status = std::string();
    PushNotificationManager* push = m ? m->pushNotificationManager.get() : nullptr;
    s.push_notif_status = push ? push->status() : std::string();
    // A game still running has no playtime yet, since that is written when it finishes or the next
    // one starts; it takes its time up to now.
    if (!s.games.empty() && s.games.back().playtime == 0) s.games.back().playtime = GetPlaytime(_gamePlaytime);
    PostDocument(GetAppJson());
    DebugSession();
    // Both go together, after the document is built: _gameD is an index into the games of the
    // session being dropped and would point nowhere without it.
    _appData.session.reset();
    _gameD.reset();
}

// ---------------------------------------------------------------- posting

void AnalyticsManager::PostDocument(const std::string& body) {
    QVManager* m = qvManager();
    RequestManager* r = m ? m->requestManager.get() : nullptr;
    if (!r) return;
    if (!RequestManager::IsPostable(r->GetUrlEmpty(kSessionPath))) {
        static bool told = false;
        if (!told) engine::Log::Debug(std::string(kRequestTag) + "no games-service address is set; sessions are not posted");
        told = true;
        return;
    }
    // Committed before the post starts: a kill from here on loses nothing.
    int64_t id = outbox_.Add(body);
    // An id of 0 means there is no stored copy to track, so the body is posted once with no retry
    // and its outcome is not followed.
    if (id == 0) {
        r->SendPost(r->GetUrlEmpty(kSessionPath), body, RequestManager::OnComplete());
        return;
    }
    Send(id, body);
}

void AnalyticsManager::Send(int64_t id, const std::string& body) {
    QVManager* m = qvManager();
    RequestManager* r = m ? m->requestManager.get() : nullptr;
    if (!r) return;
    // Marked before the post begins, so that ResendDue skips it and a completion always finds the
    // id to erase.
    inFlight_.insert(id);
    // The answer can arrive after this manager is gone; the handle is checked in the callback
    // instead of using a bare this.
    engine::Handle<AnalyticsManager> self(this);
    r->SendPost(r->GetUrlEmpty(kSessionPath), body, RequestManager::OnFinished([self, id](const http::Request& request) {
                    if (AnalyticsManager* a = self.get()) a->OnPostFinished(id, request);
                }));
}

void AnalyticsManager::OnPostFinished(int64_t id, const http::Request& request) {
    // Erased whatever the outcome, because an id left here would keep a failed document from being
    // sent again.
    inFlight_.erase(id);
    if (!request.failed()) {
        outbox_.Remove(id);
    } else if (IsRefusal(request)) {
        std::string answer = request.body().substr(0, 200);
        engine::Log::Error(std::string(kRequestTag) + "the games service refused a session (" + request.error() +
                           (answer.empty() ? "" : ": " + answer) + "); it is dropped");
        outbox_.Remove(id);
    } else {
        // The document stays stored and gets a later due time, so a lasting outage does not lead
        // to a post at every check.
        outbox_.MarkFailed(id);
        engine::Log::Info(std::string(kRequestTag) + "a session could not be sent (" + request.error() +
                          "); it stays in the outbox");
    }
}

// Entries whose post is still running are skipped, as they remain in the outbox until it ends.
void AnalyticsManager::ResendDue(bool includeWaiting) {
    QVManager* m = qvManager();
    RequestManager* r = m ? m->requestManager.get() : nullptr;
    if (!r || !RequestManager::IsPostable(r->GetUrlEmpty(kSessionPath))) return;
    outbox_.Prune();
    for (const http::Outbox::Entry& e : outbox_.Due(includeWaiting))
        if (!inFlight_.count(e.id)) Send(e.id, e.body);
}

// ---------------------------------------------------------------- games and events

int AnalyticsManager::GetPlaytime(double t) const {
    // Kept in double: a float clock truncates 0.5 s to 499 ms.
    return static_cast<int>((engine::Time::timeAsDouble() - t) * 1000.0 + 1e-6);
}

void AnalyticsManager::OnGameStarted(int level) {
    SessionData& s = GetSession();
    // A game replaced without a finish keeps its playtime but gets neither WIN nor LOSE. The index
    // is valid here because SessionEnd clears it along with the session.
    if (_gameD) s.games[*_gameD].playtime = GetPlaytime(_gamePlaytime);
    GameData g;
    g.level = level;
    s.games.push_back(g);
    _gameD = s.games.size() - 1;
    _gamePlaytime = engine::Time::timeAsDouble();
    ++s.nb_start;
    DebugSession();
}

void AnalyticsManager::OnGameFinished(bool win, const std::string& data) {
    // Ignores a second finish for the same game, and a finish whose session ended while the game
    // was running.
    if (!_gameD) return;
    SessionData& s = GetSession();
    GameData& g = s.games[*_gameD];
    g.data = data;
    g.playtime = GetPlaytime(_gamePlaytime);
    // nb_start ends up counting games begun but not finished: three starts, one win and one loss
    // leave nb_start 1, nb_win 1 and nb_lose 1.
    --s.nb_start;
    if (win) {
        g.status = "WIN";
        ++s.nb_win;
    } else {
        g.status = "LOSE";
        ++s.nb_lose;
    }
    _gameD.reset();
    DebugSession();
}

void AnalyticsManager::AddEvent(const std::string& key, int amount) {
    // A key not seen before in this session starts from zero.
    GetSession().events[key] += amount;
    DebugSession();
}

void AnalyticsManager::AddCustomEvent(int key, int amount) {
    if (key < 0 || key > 63) {
        engine::Log::Error(
            "[Analytics Manager] The custom event ID  you are trying to send is out of bounds. Please have it between 0 "
            "and 63 included");
        return;
    }
    AddEvent("custom_event_" + std::to_string(key), amount);
}

void AnalyticsManager::AddInterstitialAdData(const AdData& adData) {
    GetSession().ads_interstitial.push_back(adData);
    DebugSession();
}
void AnalyticsManager::AddRewardedAdData(const AdData& adData) {
    GetSession().ads_rewarded.push_back(adData);
    DebugSession();
}
void AnalyticsManager::AddBannerAdData(const AdData& adData) {
    GetSession().ads_banner.push_back(adData);
    DebugSession();
}

// Divides summed frames by summed time instead of averaging the two rates: 600 frames in 10 s
// without ads and 30 in 1 s with them give 630 / 11, so 57, not 45.
int AnalyticsManager::GetFps() const { return Average(_fpsAdsNb + _fpsNoAdsNb, _fpsAdsTime + _fpsNoAdsTime); }
int AnalyticsManager::GetFpsNoAds() const { return Average(_fpsNoAdsNb, _fpsNoAdsTime); }
int AnalyticsManager::GetFpsAds() const { return Average(_fpsAdsNb, _fpsAdsTime); }

// Reads the session directly, since GetSession would open one; with none open the result is the
// JSON literal null.
std::string AnalyticsManager::GetSessionJson() const {
    return _appData.session ? ToJson(*_appData.session).dump() : "null";
}

std::string AnalyticsManager::GetAppJson() const { return ToJson(_appData).dump(); }

void AnalyticsManager::DebugSession() const {
    // The switch is tested first, so the session is not serialised on every event when debugging
    // is off.
    if (SHOW_DEBUG) engine::Log::Info("DebugSession " + GetSessionJson());
}

}  // namespace gearvane
