// AdsManager: the services library's advertisement service.  Starts the ad-mediation
// SDK, keeps a bottom banner, one interstitial and one rewarded ad loaded, decides when
// an interstitial may show (a minimum interval in real time, a longer delay on the very
// first run, a skipped first chance in every run, and none before a configured level
// of play), pauses the game and the music
// while a full-screen ad is on screen, hands a rewarded ad's result back to its caller,
// counts shows and clicks for the session analytics and forwards every ad revenue to
// the analytics SDK, adding up revenues too small to report ("FERROW_REVENUE").
// Callers' callbacks run inside a catch that logs.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/engine/Object.h"
#include "platform/sdk/ads/AdTypes.h"
#include "services/AdsAnalytics.h"
#include "services/BaseManager.h"
#include "services/QVConfig.h"

namespace ui {
class Image;
}

namespace gearvane {

class AdsManager : public BaseManager {
public:
    // Opened when no consent form applies; the app may point it elsewhere.
    static inline std::string DATA_PRIVACY_URL = "https://gearvane.example/privacy";
    static inline const std::string BANNER_PLACEMENT = "MY_BANNER_PLACEMENT";
    // Revenues below this are kept and added up until their sum reaches it.
    static constexpr double MIN_REPORTED_REVENUE = 0.0001;
    // Seconds between two load attempts after a failed load.
    static constexpr float LOAD_RETRY_DELAY = 2.0f;

    // Set on the services template: the overlay shown while a delayed interstitial is
    // pending, and the background behind the banner.
    engine::Handle<ui::Image> iInterstitial;
    engine::Handle<ui::Image> iBanner;

    float delayInterstitial() const { return _delayInterstitial; }
    // Replaces QVConfig.InterstitialInterval when >= 0 (the debug window sets it).
    float delayInterstitialOverride = -1;
    BooleanOverride rewardedResetDelayOverride = BooleanOverride::NoOverride;
    // True switches the first-run delay on; False does not switch it off.
    BooleanOverride useCustomFirstInterDelayOverride = BooleanOverride::NoOverride;
    float customFirstInterDelayOverride = -1;
    BooleanOverride bannerTransparencyOverride() const { return _bannerTransparencyOverride; }
    void SetBannerTransparencyOverride(BooleanOverride value);

    // Replace the sound manager's PauseMusic / UnPauseMusic when set (tests, a game
    // without the library's sound manager).
    std::function<void()> pauseMusic, unPauseMusic;
    // Where the ad counters and impressions go; null sends them to the analytics manager
    // when it takes them, else to adsRecord().
    IAdsAnalytics* analyticsSink = nullptr;
    const AdsAnalyticsRecord& adsRecord() const { return adsRecord_; }

    // Shows an interstitial when allowed and ready; the callback runs after it closes, or
    // at once when none shows.  delay >= 0 raises the overlay; delay > 0 shows after that
    // many seconds of game time.
    bool ShowInterstitial(std::function<void()> callback = nullptr, float delay = -1, bool ignoreDelay = false);
    // The callback gets whether the reward was earned (false at once when none is ready).
    bool ShowRewarded(std::function<void(bool)> callback);
    bool IsInterstitialAdReady(bool ignoreDelay = false) const;
    bool IsRewardedAdReady() const;
    bool IsRewardBasedVideo() const { return IsRewardedAdReady(); }
    bool IsInterstitialOrRewardedVisible() const { return _rewardedVisible || _interstitialVisible; }
    void HideBanner(bool hide);
    void SetBannerTransparency();
    float GetInterstitialDelay() const;
    bool ShouldUseFirstInterDelay() const;
    // The level last reported to the services manager has reached
    // QVConfig.firstInterstitialLevel.
    bool IsInterstitialLevelReached() const;
    void ResetInterstitialDelay() { _delayInterstitial = GetInterstitialDelay(); }
    void LoadInterstitial();
    void LoadRewardedAd();
    void DisplayGDPR();
    void TimeScaleOff();
    void TimeScaleOn();
    std::string GetAppTrackingStatus() const { return ""; }
    void DebugLogError(const std::string& message) const;

    std::string GetInterstitialKey() const { return config().AndroidInterstitial; }
    std::string GetRewardedKey() const { return config().AndroidRewarded; }
    std::string GetBannerKey() const { return config().AndroidBanner; }

    // Read-only views of the run-time state (tests, the debug window).
    bool rewardedVisible() const { return _rewardedVisible; }
    bool interstitialVisible() const { return _interstitialVisible; }
    bool isEnableInterstitial() const { return _isEnableInterstitial; }
    bool isEnableRewarded() const { return _isEnableRewarded; }
    bool isEnableBanner() const { return _isEnableBanner; }
    bool canDisplayInterstitial() const { return _canDisplayInterstitial; }
    const std::optional<sdk::SdkConfiguration>& mediationConfiguration() const { return _mediationConfiguration; }
    const std::map<std::string, double>& tooSmallRevenues() const { return _tooSmallRevenuesFW; }

protected:
    void Awake() override;
    void Update() override;

private:
    const QVConfig& config() const;
    IAdsAnalytics& Analytics();
    void PauseMusic();
    void UnPauseMusic();

    void InitMediation();
    void OnSdkInitializedEvent(const sdk::SdkConfiguration& configuration);
    void InitAds();
    void InitializeBannerAds();
    void CreateMediationBanner();
    void ShowBannerBackground();
    void InitializeInterstitialAds();
    void InitializeRewardedAds();
    void _ShowInterstitial();
    void RunInterstitialCallback(const std::function<void()>& callback);
    void RunRewardedCallback(const std::function<void(bool)>& callback, bool rewarded);
    bool RewardedResetInForce() const;

    AdData OnAdRevenuePaidEvent(const std::string& adUnitId, const sdk::AdInfo& adInfo) const;
    void OnAdRevenuePaidEventAnalytics(const std::string& adUnitId, const sdk::AdInfo& adInfo);
    void SaveRevenues();

    void OnInterstitialHidden();
    void OnInterstitialDisplayFailed();
    void OnRewardedHidden();
    void OnRewardedDisplayFailed();

    bool _rewardedVisible = false;
    bool _interstitialVisible = false;
    std::function<void(bool)> _aRewarded;
    std::function<void()> _aInterstitial;
    bool _finishRewarded = false;
    float _delayInterstitial = 0;
    BooleanOverride _bannerTransparencyOverride = BooleanOverride::NoOverride;
    bool _isEnableRewarded = false;
    bool _isEnableInterstitial = false;
    bool _isEnableBanner = false;
    bool _canDisplayInterstitial = false;
    std::optional<sdk::SdkConfiguration> _mediationConfiguration;
    float _onDisplayTimeScale = 0;
    std::map<std::string, double> _tooSmallRevenuesFW;

    AdsAnalyticsRecord adsRecord_;
};

// Binds the ads service's template fields (iInterstitial, iBanner); call once at start-up
// with the library's own RegisterComponents.
void RegisterAdsComponents();

}  // namespace gearvane
