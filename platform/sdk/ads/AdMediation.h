// ads: a stand-in for a phone ad-mediation SDK with its consent service.  It behaves
// like the real thing towards the game: initialisation completes after a delay and
// reports a configuration; loads are filled or fail after a latency; a show raises
// displayed, revenue-paid, clicked, reward-received, hidden or display-failed events; a
// banner sits at the bottom of the screen.  A shown ad is a full-screen overlay in the
// game's window ("Test ad", a countdown, a close button) and the consent flow an overlay
// with accept and decline.  It never contacts the network.
//
// Time: every delay counts real (unscaled) frame time, as a real SDK runs on while the
// game is paused.  Events are never raised from inside a call: they are queued and
// raised on the main thread at the start of the next frame (PollEvents stage), like the
// callbacks of a phone SDK.  Outcomes come from AdMediationSettings: their queues first,
// then draws from the stand-in's own generator, seeded from engine::Random's seed so
// that a seeded run replays while the game's own draws stay untouched.
//
// One per runtime: AdMediation::Get().  Needs: engine, ui (drawing only).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/sdk/ads/AdMediationSettings.h"
#include "platform/sdk/ads/AdOverlay.h"
#include "platform/sdk/ads/AdTypes.h"

namespace engine {
class Runtime;
}

namespace sdk {

class AdOverlayView;

// Events of the full-screen formats; the reward event is raised for rewarded ads only.
struct FullscreenAdEvents {
    engine::Event<const std::string&, const AdInfo&> OnAdLoadedEvent;
    engine::Event<const std::string&, const ErrorInfo&> OnAdLoadFailedEvent;
    engine::Event<const std::string&, const AdInfo&> OnAdDisplayedEvent;
    engine::Event<const std::string&, const ErrorInfo&, const AdInfo&> OnAdDisplayFailedEvent;
    engine::Event<const std::string&, const AdInfo&> OnAdHiddenEvent;
    engine::Event<const std::string&, const AdInfo&> OnAdClickedEvent;
    engine::Event<const std::string&, const AdInfo&> OnAdRevenuePaidEvent;
    engine::Event<const std::string&, const AdInfo&> OnAdReceivedRewardEvent;
};

struct BannerAdEvents {
    engine::Event<const std::string&, const AdInfo&> OnAdLoadedEvent;
    engine::Event<const std::string&, const ErrorInfo&> OnAdLoadFailedEvent;
    engine::Event<const std::string&, const AdInfo&> OnAdClickedEvent;
    engine::Event<const std::string&, const AdInfo&> OnAdRevenuePaidEvent;
};

enum class BannerPosition { BottomCenter = 0, TopCenter = 1 };

class AdMediation {
public:
    explicit AdMediation(engine::Runtime& runtime);
    ~AdMediation();
    AdMediation(const AdMediation&) = delete;
    AdMediation& operator=(const AdMediation&) = delete;

    // The current runtime's SDK (created with the resource settings on first use).
    static AdMediation& Get();

    // Read at every decision; change them at any time (tests, the autoplay bot).
    AdMediationSettings settings;
    const std::string& platformName() const { return settings.platformName; }

    // Initialisation.
    engine::Event<const SdkConfiguration&> OnSdkInitializedEvent;
    void SetUserId(const std::string& userId) { userId_ = userId; }
    const std::string& userId() const { return userId_; }
    void SetVerboseLogging(bool on) { verbose_ = on; }
    bool verboseLogging() const { return verbose_; }
    void SetExtraParameter(const std::string& key, const std::string& value) { extraParameters_[key] = value; }
    const std::map<std::string, std::string>& extraParameters() const { return extraParameters_; }
    // Completes after settings.initDelay; a second call while initialising or initialised does nothing.
    void InitializeSdk();
    bool IsInitialized() const { return initialized_; }
    const SdkConfiguration& GetSdkConfiguration() const { return configuration_; }

    // Interstitials and rewarded ads.  A load while one is loading, ready or on screen
    // does nothing; a show of a unit that is not ready fails to display.
    FullscreenAdEvents Interstitial;
    FullscreenAdEvents Rewarded;
    void LoadInterstitial(const std::string& adUnitId) { Load(AdFormat::Interstitial, adUnitId); }
    bool IsInterstitialReady(const std::string& adUnitId) const { return IsReady(adUnitId); }
    void ShowInterstitial(const std::string& adUnitId, const std::string& placement = "") {
        Show(AdFormat::Interstitial, adUnitId, placement);
    }
    void LoadRewardedAd(const std::string& adUnitId) { Load(AdFormat::Rewarded, adUnitId); }
    bool IsRewardedAdReady(const std::string& adUnitId) const { return IsReady(adUnitId); }
    void ShowRewardedAd(const std::string& adUnitId, const std::string& placement = "") {
        Show(AdFormat::Rewarded, adUnitId, placement);
    }

    // Banner: one per app, loaded on creation and refreshed every settings.bannerRefresh
    // seconds while shown (each refresh is an impression that pays).
    BannerAdEvents Banner;
    void CreateBanner(const std::string& adUnitId, BannerPosition position, bool adaptive, const std::string& placement);
    void ShowBanner(const std::string& adUnitId);
    void HideBanner(const std::string& adUnitId);
    const BannerState& banner() const { return banner_; }

    // Consent: the flow for a user already using the app.  `completed` gets no error
    // when the user answered; an error when the flow cannot run (outside the GDPR region,
    // or settings.consentFlowFails).
    using ConsentCallback = std::function<void(const std::optional<ErrorInfo>& error)>;
    void ShowCmpForExistingUser(ConsentCallback completed);
    // Answer given in the last consent flow (nullopt before any).
    std::optional<bool> hasUserConsent() const { return consent_; }

    // The overlay and what a person can do with it.  Each returns false when the
    // overlay does not offer it right now.
    const AdOverlay& overlay() const { return overlay_; }
    bool IsFullscreenAdShowing() const { return overlay_.fullscreenAd(); }
    bool Close();
    bool ClickAd();
    bool Accept();
    bool Decline();
    bool ClickBanner();

    // The debugging screen: the SDK's state and every ad unit with its ready state.
    void ShowMediationDebugger();
    bool CloseMediationDebugger();
    bool mediationDebuggerShown() const { return debuggerShown_; }
    // One line per fact, as the debugging screen lists them.
    std::vector<std::string> DebuggerLines() const;

    // How many calls and events went by (tests, the autoplay report).
    int loadRequests(AdFormat format) const { return loadRequests_[static_cast<int>(format)]; }
    int impressions(AdFormat format) const { return impressions_[static_cast<int>(format)]; }

private:
    enum class UnitState { Idle, Loading, Ready, Showing };
    struct Unit {
        AdFormat format = AdFormat::Interstitial;
        UnitState state = UnitState::Idle;
        float timer = 0;
        AdInfo info;
    };

    void Tick();
    void Load(AdFormat format, const std::string& adUnitId);
    bool IsReady(const std::string& adUnitId) const;
    void Show(AdFormat format, const std::string& adUnitId, const std::string& placement);
    void AnswerLoad(const std::string& adUnitId, Unit& unit);
    void RefreshBanner();
    bool Draw(std::deque<bool>& queue, float chance);
    double NextRevenue(AdFormatSettings& s);
    AdInfo MakeInfo(AdFormat format, const std::string& adUnitId, const std::string& placement);
    FullscreenAdEvents& EventsOf(AdFormat format) { return format == AdFormat::Rewarded ? Rewarded : Interstitial; }
    void CompleteConsent(bool accepted);
    // Queues an event for the start of the next frame.
    void Post(std::function<void()> raise) { pending_.push_back(std::move(raise)); }
    void Trace(const std::string& line) const;
    void EnsureView();

    engine::Runtime& runtime_;
    int stageId_ = 0;
    std::mt19937_64 rng_;
    std::string userId_;
    bool verbose_ = false;
    std::map<std::string, std::string> extraParameters_;
    bool initializing_ = false, initialized_ = false;
    float initTimer_ = 0;
    SdkConfiguration configuration_;
    std::map<std::string, Unit> units_;
    BannerState banner_;
    float bannerTimer_ = 0;
    bool bannerLoading_ = false;
    AdOverlay overlay_;
    AdInfo overlayInfo_;
    ConsentCallback consentCallback_;
    std::optional<bool> consent_;
    std::vector<std::function<void()>> pending_;
    int loadRequests_[3] = {0, 0, 0};
    int impressions_[3] = {0, 0, 0};
    engine::Handle<AdOverlayView> view_;
    bool debuggerShown_ = false;
};

}  // namespace sdk
