/*
 * Runs banner, interstitial and rewarded ads through the mediation SDK, from set-up to revenue
 * reporting. Awake starts the SDK when at least one ad key is set, and its initialized event leads
 * to InitAds, which subscribes to the events of each enabled format and requests the first ads. A
 * fullscreen show pauses the music and stores the caller's callback; the hidden or display-failed
 * event later resumes the music, requests the next ad and runs that callback. Both fullscreen
 * formats share _delayInterstitial, the countdown to the next interstitial. Payments too small to
 * report are summed in _tooSmallRevenuesFW and saved through the data manager.
 */
#include "services/AdsManager.h"

#include <exception>

#include "platform/engine/Device.h"
#include "platform/engine/Log.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/ads/AdMediation.h"
#include "platform/ui/Graphic.h"
#include "services/AnalyticsManager.h"
#include "services/MmpManager.h"
#include "services/QVDataManager.h"
#include "services/QVManager.h"
#include "services/SoundManager.h"

namespace gearvane {

namespace {

sdk::AdMediation& Mediation() { return sdk::AdMediation::Get(); }

const std::string kLogTag = "[Gearvane - Ads] ";

// Rethrows the captured exception so that its type can be matched again. The pointer must not be
// null; both callers pass current_exception() from inside a catch block.
std::string Describe(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ex.what();
    } catch (...) {
        return "unknown exception";
    }
}

}  // namespace

// ---------------------------------------------------------------- wiring

const QVConfig& AdsManager::config() const {
    // Static because the function returns a reference: the fallback has to outlive the call when
    // there is no manager or no configuration.
    static const QVConfig defaults;
    QVManager* q = qvManager();
    return q && q->qvConfig ? *q->qvConfig : defaults;
}

// Picks the receiver in order: the injected sink, then the analytics manager if it implements
// IAdsAnalytics, then the local record. The choice is made anew on each call, so a sink that
// appears later gets only the events that follow.
IAdsAnalytics& AdsManager::Analytics() {
    if (analyticsSink) return *analyticsSink;
    if (QVManager* q = qvManager())
        if (AnalyticsManager* a = q->analyticsManager.get())
            if (auto* sink = dynamic_cast<IAdsAnalytics*>(a)) return *sink;
    return adsRecord_;
}

void AdsManager::PauseMusic() {
    // The hook replaces the sound manager; the two are never both called. UnPauseMusic follows the
    // same rule, so set both hooks or neither, or the pause and the resume reach different
    // players.
    if (pauseMusic) {
        pauseMusic();
    } else if (QVManager* q = qvManager()) {
        if (SoundManager* sound = q->soundManager.get()) sound->PauseMusic();
    }
}

void AdsManager::UnPauseMusic() {
    if (unPauseMusic) {
        unPauseMusic();
    } else if (QVManager* q = qvManager()) {
        if (SoundManager* sound = q->soundManager.get()) sound->UnPauseMusic();
    }
}

void AdsManager::DebugLogError(const std::string& message) const { engine::Log::Error(kLogTag + message, this); }

// ---------------------------------------------------------------- creation and set-up

void AdsManager::Awake() {
    BaseManager::Awake();
    if (QVManager* q = qvManager()) q->adsManager = this;
    if (iBanner) iBanner->gameObject().SetActive(false);
    if (iInterstitial) iInterstitial->gameObject().SetActive(false);
    // One key is enough to start the SDK, because each format checks its own key again before it
    // subscribes to anything.
    if (!GetInterstitialKey().empty() || !GetRewardedKey().empty() || !GetBannerKey().empty())
        InitMediation();
    else
        QVConfig::LogWarning("[Ads] not init");
}

void AdsManager::InitMediation() {
    sdk::AdMediation& m = Mediation();
    // Subscribed before InitializeSdk, so the event cannot be missed however soon it fires.
    m.OnSdkInitializedEvent.AddListener([this](const sdk::SdkConfiguration& c) { OnSdkInitializedEvent(c); }, this);
    m.SetUserId(engine::Device::uniqueIdentifier());
    const bool verbose = config().IsLogActive(QVLogCategories::AdMediation);
    m.SetVerboseLogging(verbose);
    // The parameter has the opposite sense of verbose: verbose logging on gives "false" here.
    m.SetExtraParameter("disable_all_logs", verbose ? "false" : "true");
    m.InitializeSdk();
}

void AdsManager::OnSdkInitializedEvent(const sdk::SdkConfiguration& configuration) {
    // Kept before anything else runs, since the revenue methods read the country code from it and
    // DisplayGDPR reads the region.
    _mediationConfiguration = configuration;
    if (QVManager* q = qvManager())
        if (MmpManager* mmp = q->mmpManager.get()) mmp->Initialize();
    InitAds();
}

void AdsManager::InitAds() {
    // Cleared first, so that a read that throws leaves an empty map and not sums from an earlier
    // state.
    _tooSmallRevenuesFW.clear();
    if (QVManager* q = qvManager())
        if (QVDataManager* data = q->dataManager.get()) {
            try {
                _tooSmallRevenuesFW = data->GetFerrowRevenue();
            } catch (const std::exception& e) {
                // A damaged entry must not stop the ads; it is replaced at the next save.
                DebugLogError(std::string("stored revenues unreadable, starting afresh: ") + e.what());
            }
        }
    if (config().UseBanners) InitializeBannerAds();
    // A negative delay, which only the configured InterstitialInterval can produce, skips the
    // set-up, so _isEnableInterstitial is not set here and ShowInterstitial keeps refusing. Zero
    // still enables the format, with no wait between ads.
    if (GetInterstitialDelay() >= 0) InitializeInterstitialAds();
    InitializeRewardedAds();
}

// ---------------------------------------------------------------- banner

void AdsManager::InitializeBannerAds() {
    SetBannerTransparency();
    if (GetBannerKey().empty()) return;
    // Must be set before the HideBanner call below, which otherwise logs a warning and returns
    // without showing the banner.
    _isEnableBanner = true;
    CreateMediationBanner();
    sdk::BannerAdEvents& e = Mediation().Banner;
    e.OnAdClickedEvent.AddListener([this](const std::string&, const sdk::AdInfo&) { Analytics().BannerClick(); }, this);
    e.OnAdLoadedEvent.AddListener(
        [this](const std::string&, const sdk::AdInfo&) {
            // Banner shows are counted from load events, one for each load. The background is
            // refreshed here because the loaded half of its condition has just changed.
            Analytics().BannerShow();
            ShowBannerBackground();
        },
        this);
    // Revenue has two listeners on this event: this one files the session record, and the one
    // added below feeds the ad_impression report.
    e.OnAdRevenuePaidEvent.AddListener(
        [this](const std::string& id, const sdk::AdInfo& info) { Analytics().AddBannerAdData(OnAdRevenuePaidEvent(id, info)); },
        this);
    if (config().UseBanners) HideBanner(false);
    e.OnAdRevenuePaidEvent.AddListener(
        [this](const std::string& id, const sdk::AdInfo& info) { OnAdRevenuePaidEventAnalytics(id, info); }, this);
}

void AdsManager::CreateMediationBanner() {
    Mediation().CreateBanner(GetBannerKey(), sdk::BannerPosition::BottomCenter, false, BANNER_PLACEMENT);
}

void AdsManager::HideBanner(bool hide) {
    if (!_isEnableBanner) {
        QVConfig::LogWarning("[Ads] not init");
        return;
    }
    if (hide)
        Mediation().HideBanner(GetBannerKey());
    else
        Mediation().ShowBanner(GetBannerKey());
    ShowBannerBackground();
}

// The background stands behind the banner only while the banner is on screen: a banner
// still loading would leave an empty strip at the bottom.
void AdsManager::ShowBannerBackground() {
    // Reads the mediation's current state and not the last request, so it gives the right answer
    // after a show, a hide or a load, in whatever order they come.
    const sdk::BannerState& banner = Mediation().banner();
    if (iBanner) iBanner->gameObject().SetActive(banner.visible && banner.loaded);
}

void AdsManager::SetBannerTransparency() {
    // True forces a transparent background and NoOverride follows the configuration; the remaining
    // value gives opaque white even when the configuration asks for transparency.
    const bool transparent = _bannerTransparencyOverride == BooleanOverride::True ||
                             (_bannerTransparencyOverride == BooleanOverride::NoOverride && config().TransparentBannerBackground);
    if (iBanner) iBanner->color = transparent ? engine::Color(0, 0, 0, 0) : engine::Color(1, 1, 1, 1);
}

void AdsManager::SetBannerTransparencyOverride(BooleanOverride value) {
    _bannerTransparencyOverride = value;
    SetBannerTransparency();
}

// ---------------------------------------------------------------- interstitial

void AdsManager::InitializeInterstitialAds() {
    if (GetInterstitialKey().empty()) return;
    _isEnableInterstitial = true;
    // The countdown starts full: with a delay of 30, a request that respects the delay is refused
    // for the first 30 seconds after set-up.
    _delayInterstitial = GetInterstitialDelay();
    sdk::FullscreenAdEvents& e = Mediation().Interstitial;
    e.OnAdLoadedEvent.AddListener([](const std::string&, const sdk::AdInfo&) {}, this);
    // A failed load is retried after a pause and not at once. A retry that fails raises this event
    // again, so the attempts go on until a load succeeds.
    e.OnAdLoadFailedEvent.AddListener(
        [this](const std::string&, const sdk::ErrorInfo&) { Invoke("LoadInterstitial", LOAD_RETRY_DELAY, [this] { LoadInterstitial(); }); },
        this);
    e.OnAdDisplayFailedEvent.AddListener(
        [this](const std::string&, const sdk::ErrorInfo&, const sdk::AdInfo&) { OnInterstitialDisplayFailed(); }, this);
    e.OnAdDisplayedEvent.AddListener(
        [this](const std::string&, const sdk::AdInfo&) {
            // TimeScaleOff belongs to the display event and not to the request, so the game keeps
            // running while a delayed ad is still waiting. ShouldUseFirstInterDelay tests the
            // interstitial count, which is why the ad is counted here, before OnInterstitialHidden
            // works out the next delay.
            _interstitialVisible = true;
            TimeScaleOff();
            Analytics().InterstitialShow();
            if (QVManager* q = qvManager())
                if (QVDataManager* data = q->dataManager.get()) data->IncrementInterstitialsNb();
        },
        this);
    e.OnAdHiddenEvent.AddListener([this](const std::string&, const sdk::AdInfo&) { OnInterstitialHidden(); }, this);
    e.OnAdClickedEvent.AddListener([this](const std::string&, const sdk::AdInfo&) { Analytics().InterstitialClick(); }, this);
    e.OnAdRevenuePaidEvent.AddListener(
        [this](const std::string& id, const sdk::AdInfo& info) {
            Analytics().AddInterstitialAdData(OnAdRevenuePaidEvent(id, info));
            OnAdRevenuePaidEventAnalytics(id, info);
        },
        this);
    LoadInterstitial();
}

void AdsManager::OnInterstitialHidden() {
    _interstitialVisible = false;
    // Game time and music are restored before the callback, so the caller's code runs in a game
    // that is moving again.
    TimeScaleOn();
    LoadInterstitial();
    UnPauseMusic();
    if (iInterstitial) iInterstitial->gameObject().SetActive(false);
    if (_aInterstitial) {
        // A copy: the callback may start the next advertisement and replace the field.
        std::function<void()> callback = _aInterstitial;
        RunInterstitialCallback(callback);
    }
    // Set after the callback, so the new interval is worked out from the state the callback leaves
    // behind, such as a changed override.
    _delayInterstitial = GetInterstitialDelay();
}

void AdsManager::OnInterstitialDisplayFailed() {
    // The time scale is left alone here because only the displayed event stops it.
    LoadInterstitial();
    // The ad was never seen: without this the overlay would stay up over the game and the
    // caller would wait for ever.  The interval does not restart.
    UnPauseMusic();
    if (iInterstitial) iInterstitial->gameObject().SetActive(false);
    std::function<void()> callback = std::move(_aInterstitial);
    // A moved-from std::function has an unspecified state, so the field is emptied explicitly.
    // This happens before the callback runs; afterwards it would wipe out a callback stored by a
    // new ShowInterstitial call.
    _aInterstitial = nullptr;
    if (callback) RunInterstitialCallback(callback);
}

void AdsManager::LoadInterstitial() { Mediation().LoadInterstitial(GetInterstitialKey()); }

// The first-ad delay applies only on the first launch, while no interstitial has been counted, and
// when it is both switched on and given a value. A missing data manager counts as no interstitial
// seen.
bool AdsManager::ShouldUseFirstInterDelay() const {
    QVManager* q = qvManager();
    if (!q || !q->IsFirstTimeAppLaunched()) return false;
    QVDataManager* data = q->dataManager.get();
    if (data && data->GetInterstitialsNb() != 0) return false;
    const QVConfig& c = config();
    const bool switchedOn = c.useCustomFirstInterDelay || useCustomFirstInterDelayOverride == BooleanOverride::True;
    // The configured value must be above zero, but the override may be zero. Configured 0 with
    // override 0 therefore means a first ad without waiting, while configured 0 with override -1
    // falls back to the ordinary interval.
    const bool delayExists = c.firstInterstitialDelay > 0 || customFirstInterDelayOverride >= 0;
    return switchedOn && delayExists;
}

// Negative overrides mean "not set". If the first-ad delay is configured as 20 and the interval as
// 45, with both overrides at -1, the result is 20 while the first-ad rule holds and 45 afterwards.
float AdsManager::GetInterstitialDelay() const {
    if (ShouldUseFirstInterDelay())
        return customFirstInterDelayOverride >= 0 ? customFirstInterDelayOverride : config().firstInterstitialDelay;
    return delayInterstitialOverride >= 0 ? delayInterstitialOverride : config().InterstitialInterval;
}

bool AdsManager::IsInterstitialLevelReached() const {
    const int first = config().firstInterstitialLevel;
    // Zero or less switches the level rule off. With 3, level 2 is refused and level 3 passes;
    // without a manager the level is unknown and the answer is no.
    if (first <= 0) return true;
    QVManager* q = qvManager();
    return q && q->currentLevel() >= first;
}

// The level rule holds even when the interval is ignored: the first levels of a new
// player stay free of interstitials whoever asks.
bool AdsManager::IsInterstitialAdReady(bool ignoreDelay) const {
    return _canDisplayInterstitial && _isEnableInterstitial && (_delayInterstitial <= 0 || ignoreDelay) &&
           IsInterstitialLevelReached() && Mediation().IsInterstitialReady(GetInterstitialKey());
}

bool AdsManager::ShowInterstitial(std::function<void()> callback, float delay, bool ignoreDelay) {
    // True means the callback will run later, from the hidden or the display-failed event. False
    // means it has already run, before this method returns, so a caller must not run it again.
    if (IsInterstitialAdReady(ignoreDelay)) {
        // The sign of delay decides the overlay. A negative value shows the ad at once without it,
        // 0 shows both at once, and 2 raises the overlay now and the ad after a delay of 2.
        if (iInterstitial) iInterstitial->gameObject().SetActive(delay >= 0);
        PauseMusic();
        // Stored before the show, because the events that read it can follow as soon as the ad is
        // requested.
        _aInterstitial = std::move(callback);
        if (delay <= 0)
            _ShowInterstitial();
        else
            Invoke("_ShowInterstitial", delay, [this] { _ShowInterstitial(); });
        return true;
    }
    // A refusal sets the flag again, so a cleared flag blocks one request and the next is judged
    // on the other conditions alone.
    _canDisplayInterstitial = true;
    if (callback) RunInterstitialCallback(callback);
    return false;
}

// A caller's callback never breaks the library, whichever path runs it.
void AdsManager::RunInterstitialCallback(const std::function<void()>& callback) {
    try {
        callback();
    } catch (...) {
        DebugLogError("Error during interstitial end callback: " + Describe(std::current_exception()));
    }
}

void AdsManager::RunRewardedCallback(const std::function<void(bool)>& callback, bool rewarded) {
    try {
        callback(rewarded);
    } catch (...) {
        DebugLogError("Error during rewarded end callback: " + Describe(std::current_exception()));
    }
}

void AdsManager::_ShowInterstitial() { Mediation().ShowInterstitial(GetInterstitialKey()); }

void AdsManager::Update() {
    // Unscaled time keeps the countdown running while the game's time scale is 0. The last step
    // may overshoot, as when 0.010 minus 0.016 leaves -0.006, so the ready test accepts anything
    // at or below zero.
    if (_delayInterstitial > 0) _delayInterstitial -= engine::Time::unscaledDeltaTime();
}

// ---------------------------------------------------------------- rewarded

void AdsManager::InitializeRewardedAds() {
    if (GetRewardedKey().empty()) return;
    _isEnableRewarded = true;
    sdk::FullscreenAdEvents& e = Mediation().Rewarded;
    e.OnAdLoadedEvent.AddListener([](const std::string&, const sdk::AdInfo&) {}, this);
    // The reward is only noted here; the caller hears of it when the ad is hidden. The reward
    // event must therefore arrive before the hidden event to count.
    e.OnAdReceivedRewardEvent.AddListener([this](const std::string&, const sdk::AdInfo&) { _finishRewarded = true; }, this);
    e.OnAdHiddenEvent.AddListener([this](const std::string&, const sdk::AdInfo&) { OnRewardedHidden(); }, this);
    e.OnAdLoadFailedEvent.AddListener(
        [this](const std::string&, const sdk::ErrorInfo&) { Invoke("LoadRewardedAd", LOAD_RETRY_DELAY, [this] { LoadRewardedAd(); }); },
        this);
    e.OnAdDisplayFailedEvent.AddListener(
        [this](const std::string&, const sdk::ErrorInfo&, const sdk::AdInfo&) { OnRewardedDisplayFailed(); }, this);
    e.OnAdDisplayedEvent.AddListener(
        [this](const std::string&, const sdk::AdInfo&) {
            _rewardedVisible = true;
            TimeScaleOff();
            Analytics().RewardedShow();
            if (QVManager* q = qvManager())
                if (QVDataManager* data = q->dataManager.get()) data->IncrementRewardedsNb();
        },
        this);
    e.OnAdClickedEvent.AddListener([this](const std::string&, const sdk::AdInfo&) { Analytics().RewardedClick(); }, this);
    e.OnAdRevenuePaidEvent.AddListener(
        [this](const std::string& id, const sdk::AdInfo& info) {
            Analytics().AddRewardedAdData(OnAdRevenuePaidEvent(id, info));
            OnAdRevenuePaidEventAnalytics(id, info);
        },
        this);
    LoadRewardedAd();
}

bool AdsManager::RewardedResetInForce() const {
    // True forces the restart, NoOverride follows the configuration, and the remaining value
    // prevents it.
    return rewardedResetDelayOverride == BooleanOverride::True ||
           (rewardedResetDelayOverride == BooleanOverride::NoOverride && config().rewardedResetDelay);
}

void AdsManager::OnRewardedHidden() {
    _rewardedVisible = false;
    TimeScaleOn();
    LoadRewardedAd();
    UnPauseMusic();
    // A copy, because the callback may call ShowRewarded, which replaces the field. The reward
    // flag is passed by value, so the reset in that nested call does not change the answer given
    // here.
    std::function<void(bool)> callback = _aRewarded;
    // An empty callback throws too, and is logged the same way.
    RunRewardedCallback(callback, _finishRewarded);
    // Restarts the countdown so that an interstitial does not follow a rewarded ad too closely:
    // with 3 seconds left of 30, it goes back to 30. While the first-ad delay still applies, the
    // running countdown is kept.
    if (RewardedResetInForce() && !ShouldUseFirstInterDelay()) _delayInterstitial = GetInterstitialDelay();
}

void AdsManager::OnRewardedDisplayFailed() {
    LoadRewardedAd();
    // The ad was never seen: resume the music and tell the caller there is no reward,
    // so that it does not wait for ever.
    UnPauseMusic();
    std::function<void(bool)> callback = std::move(_aRewarded);
    _aRewarded = nullptr;
    if (callback) RunRewardedCallback(callback, false);
}

void AdsManager::LoadRewardedAd() { Mediation().LoadRewardedAd(GetRewardedKey()); }

bool AdsManager::IsRewardedAdReady() const {
    // Neither the interval nor the level rule applies to rewarded ads; they depend only on set-up
    // and on a loaded ad.
    return _isEnableRewarded && Mediation().IsRewardedAdReady(GetRewardedKey());
}

bool AdsManager::ShowRewarded(std::function<void(bool)> callback) {
    // Copied and not moved, since the refusal branch below still needs the parameter.
    _aRewarded = callback;
    if (IsRewardedAdReady()) {
        PauseMusic();
        // Cleared before the show, or a reward from the previous ad would be granted again for one
        // closed early.
        _finishRewarded = false;
        Mediation().ShowRewardedAd(GetRewardedKey());
        return true;
    }
    if (callback) RunRewardedCallback(callback, false);
    return false;
}

// ---------------------------------------------------------------- pausing and consent

void AdsManager::TimeScaleOff() {
    if (!config().PauseGameDuringAd) return;
    // Each call needs a TimeScaleOn before the next one. A second call in a row would save the 0
    // set below, and the game would then stay frozen after the ad.
    _onDisplayTimeScale = engine::Time::timeScale();
    engine::Time::SetTimeScale(0);
}

void AdsManager::TimeScaleOn() {
    // Tests the same setting as TimeScaleOff, so the setting must not change while an ad is on
    // screen: switched off in between, the time scale would stay at 0.
    if (!config().PauseGameDuringAd) return;
    engine::Time::SetTimeScale(_onDisplayTimeScale);
}

void AdsManager::DisplayGDPR() {
    // In a GDPR region the consent form opens, with the privacy page as fallback on error.
    // Elsewhere, or before the SDK has delivered its configuration, the page opens directly.
    if (_mediationConfiguration && _mediationConfiguration->isGdprRegion) {
        Mediation().ShowCmpForExistingUser([](const std::optional<sdk::ErrorInfo>& error) {
            if (error) engine::Device::OpenURL(DATA_PRIVACY_URL);
        });
        return;
    }
    engine::Device::OpenURL(DATA_PRIVACY_URL);
}

// ---------------------------------------------------------------- revenue

AdData AdsManager::OnAdRevenuePaidEvent(const std::string& adUnitId, const sdk::AdInfo& adInfo) const {
    // Only builds the record; the calling listener files it. The country stays empty until the SDK
    // configuration has arrived, and the revenue is narrowed to float here while the ad_impression
    // sum stays in double.
    AdData d;
    d.revenue = static_cast<float>(adInfo.revenue);
    d.country_code = _mediationConfiguration ? _mediationConfiguration->countryCode : "";
    d.network_name = adInfo.networkName;
    d.ad_unit_id = adInfo.adUnitIdentifier;
    d.network_placement = adInfo.networkPlacement;
    d.placement = adInfo.placement;
    d.creative_id = adInfo.creativeIdentifier;
    return d;
}

void AdsManager::SaveRevenues() {
    // Writes the whole map each time. Without a data manager the sums live only in memory.
    if (QVManager* q = qvManager())
        if (QVDataManager* data = q->dataManager.get()) data->SetFerrowRevenue(_tooSmallRevenuesFW);
}

void AdsManager::OnAdRevenuePaidEventAnalytics(const std::string& adUnitId, const sdk::AdInfo& adInfo) {
    const std::string country = _mediationConfiguration ? _mediationConfiguration->countryCode : "";
    // Small payments are summed separately for each format, network and country. If the minimum
    // were 0.01, three payments of 0.004 would give 0.004, 0.008 and 0.012: the first two are
    // stored, and the third sends one event worth 0.012 and removes the entry.
    const std::string key = adInfo.adFormat + adInfo.networkName + country;
    double value = adInfo.revenue;
    auto it = _tooSmallRevenuesFW.find(key);
    if (it != _tooSmallRevenuesFW.end()) {
        value += it->second;
        if (value >= MIN_REPORTED_REVENUE) {
            _tooSmallRevenuesFW.erase(it);
        } else {
            it->second = value;
            SaveRevenues();
            return;
        }
    } else if (value < MIN_REPORTED_REVENUE) {
        _tooSmallRevenuesFW[key] = value;
        SaveRevenues();
        return;
    }
    sdk::Analytics::LogEvent("ad_impression", {{"ad_platform", Mediation().platformName()},
                                               {"ad_source", adInfo.networkName},
                                               {"ad_unit_name", adInfo.adUnitIdentifier},
                                               {"ad_format", adInfo.adFormat},
                                               {"value", value},
                                               {"currency", std::string("USD")}});
    // The erased sum has to leave the stored copy too, or the next InitAds would load it and count
    // it a second time.
    SaveRevenues();
}

// ---------------------------------------------------------------- registration

void RegisterAdsComponents() {
    // Both registered fields are optional: the methods above test the pointers before each use.
    engine::ComponentRegistry::Get()
        .Register<AdsManager>("AdsManager")
        .Field("iInterstitial", &AdsManager::iInterstitial)
        .Field("iBanner", &AdsManager::iBanner);
}

}  // namespace gearvane
