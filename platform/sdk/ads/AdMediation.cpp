/*
 * Simulates an ad SDK as a set of small state machines advanced by Tick. Public calls check state,
 * change it and queue their events through Post; Tick then runs down the timers, settles loads,
 * rewards and banner refreshes, and raises what is queued. A full-screen unit goes from Idle to
 * Loading, Ready and Showing, and returns to Idle after a failed load, a failed display or Close.
 * Ads and the consent flow share one overlay, so a new one is refused while another is up.
 */
#include "platform/sdk/ads/AdMediation.h"

#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/sdk/ads/AdOverlayView.h"

namespace sdk {

const char* AdFormatLabel(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial: return "INTER";
        case AdFormat::Rewarded: return "REWARDED";
        case AdFormat::Banner: return "BANNER";
    }
    return "";
}

// Rounds up, so 4.2 seconds left shows 5. The small offset keeps float error from adding a second:
// 5.00005 gives 5, not 6.
int AdOverlay::countdown() const { return secondsLeft <= 0 ? 0 : static_cast<int>(std::ceil(secondsLeft - 1e-4f)); }

AdMediation::AdMediation(engine::Runtime& runtime)
    : settings(AdMediationSettings::Load()), runtime_(runtime), rng_(engine::Random::Seed() ^ 0x5eedad5ull) {
    stageId_ = runtime_.AddStageCallback(engine::Stage::PollEvents, [this] { Tick(); });
}

// The stage callback captures this, so it has to be removed before the object goes away.
AdMediation::~AdMediation() { runtime_.RemoveStageCallback(stageId_); }

AdMediation& AdMediation::Get() { return engine::Runtime::Current().Service<AdMediation>(); }

// Logging needs verbose mode on, and the extra parameter disable_all_logs set to exactly "true"
// silences it even then.
void AdMediation::Trace(const std::string& line) const {
    auto quiet = extraParameters_.find("disable_all_logs");
    if (!verbose_ || (quiet != extraParameters_.end() && quiet->second == "true")) return;
    engine::Log::Info("[ads-sdk] " + line);
}

// A queued outcome wins over the chance and is used up. A chance of 1 or more, or of 0 or less,
// returns without touching rng_, so it does not advance the random sequence. With chance 0.8, a
// draw of 0.79 succeeds and one of 0.81 fails.
bool AdMediation::Draw(std::deque<bool>& queue, float chance) {
    if (!queue.empty()) {
        bool outcome = queue.front();
        queue.pop_front();
        return outcome;
    }
    if (chance >= 1.0f) return true;
    if (chance <= 0.0f) return false;
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng_) < chance;
}

double AdMediation::NextRevenue(AdFormatSettings& s) {
    if (s.revenues.empty()) return s.revenue;
    double r = s.revenues.front();
    s.revenues.pop_front();
    return r;
}

AdInfo AdMediation::MakeInfo(AdFormat format, const std::string& adUnitId, const std::string& placement) {
    const AdFormatSettings& s = settings.For(format);
    AdInfo info;
    info.adUnitIdentifier = adUnitId;
    info.adFormat = AdFormatLabel(format);
    info.networkName = s.networkName;
    info.networkPlacement = s.networkPlacement;
    info.placement = placement;
    info.creativeIdentifier = s.creativeIdentifier;
    return info;
}

// ---------------------------------------------------------------- initialisation

void AdMediation::InitializeSdk() {
    if (initializing_ || initialized_) return;
    initializing_ = true;
    initTimer_ = settings.initDelay;
    Trace("initialising for user " + userId_);
}

// ---------------------------------------------------------------- full-screen formats

void AdMediation::Load(AdFormat format, const std::string& adUnitId) {
    ++loadRequests_[static_cast<int>(format)];
    // No unit is created here, so the game has to call Load again once initialisation is done.
    if (!initialized_) {
        Post([this, format, adUnitId] {
            EventsOf(format).OnAdLoadFailedEvent.Invoke(adUnitId, {ErrorInfo::kNotInitialized, "SDK not initialized"});
        });
        return;
    }
    Unit& unit = units_[adUnitId];
    // A unit keeps its format and timer until it is back to Idle, so a repeated load cannot
    // restart the latency.
    if (unit.state != UnitState::Idle) return;
    unit.format = format;
    unit.state = UnitState::Loading;
    unit.timer = settings.For(format).loadLatency;
    Trace(std::string("loading ") + AdFormatLabel(format) + " " + adUnitId);
}

bool AdMediation::IsReady(const std::string& adUnitId) const {
    auto it = units_.find(adUnitId);
    return it != units_.end() && it->second.state == UnitState::Ready;
}

// Called by Tick when the latency has run out. A no-fill returns the unit to Idle, and nothing
// retries by itself: the game has to call Load again.
void AdMediation::AnswerLoad(const std::string& adUnitId, Unit& unit) {
    AdFormatSettings& s = settings.For(unit.format);
    AdFormat format = unit.format;
    if (Draw(s.loadOutcomes, s.fillRate)) {
        unit.state = UnitState::Ready;
        unit.info = MakeInfo(format, adUnitId, "");
        Trace(std::string(AdFormatLabel(format)) + " loaded " + adUnitId);
        // The event gets its own copy, since Show later writes placement and revenue into
        // unit.info.
        AdInfo info = unit.info;
        Post([this, format, adUnitId, info] { EventsOf(format).OnAdLoadedEvent.Invoke(adUnitId, info); });
    } else {
        unit.state = UnitState::Idle;
        Trace(std::string(AdFormatLabel(format)) + " no fill " + adUnitId);
        Post([this, format, adUnitId] {
            EventsOf(format).OnAdLoadFailedEvent.Invoke(adUnitId, {ErrorInfo::kNoFill, "No Fill"});
        });
    }
}

// Each refusal queues a display-failed event, as the caller gets no return value. The first
// failing check decides the error code: with an ad already up, a unit that is not ready reports
// the showing ad, not its own state.
void AdMediation::Show(AdFormat format, const std::string& adUnitId, const std::string& placement) {
    auto fail = [this, format, adUnitId](int code, std::string message, AdInfo info) {
        Trace(std::string(AdFormatLabel(format)) + " display failed " + adUnitId + ": " + message);
        Post([this, format, adUnitId, code, message, info] {
            EventsOf(format).OnAdDisplayFailedEvent.Invoke(adUnitId, {code, message}, info);
        });
    };
    AdInfo bare = MakeInfo(format, adUnitId, placement);
    if (!initialized_) return fail(ErrorInfo::kNotInitialized, "SDK not initialized", bare);
    if (overlay_.visible()) return fail(ErrorInfo::kFullscreenAdAlreadyShowing, "Another ad is already showing", bare);
    auto it = units_.find(adUnitId);
    if (it == units_.end() || it->second.state != UnitState::Ready || it->second.format != format)
        return fail(ErrorInfo::kAdNotReady, "Ad not ready", bare);
    Unit& unit = it->second;
    AdFormatSettings& s = settings.For(format);
    unit.info.placement = placement;
    // True means success in both the queue and the draw, so the failure rate is inverted: a rate
    // of 0.25 gives a chance of 0.75. A failed display uses up the loaded ad.
    if (!Draw(s.displayOutcomes, 1.0f - s.displayFailRate)) {
        unit.state = UnitState::Idle;
        return fail(ErrorInfo::kDisplayFailed, "Failed to display ad", unit.info);
    }
    unit.state = UnitState::Showing;
    // Taken only after the display succeeded, so a failed display does not consume a queued
    // revenue.
    unit.info.revenue = NextRevenue(s);
    overlay_ = {};
    overlay_.kind = format == AdFormat::Rewarded ? AdOverlay::Kind::Rewarded : AdOverlay::Kind::Interstitial;
    overlay_.adUnitIdentifier = adUnitId;
    overlay_.title = format == AdFormat::Rewarded ? "Test ad - reward" : "Test ad";
    overlay_.secondsLeft = s.duration;
    overlay_.closableIn = s.closableAfter;
    // Kept apart from the unit so that Close, ClickAd and the reward report the same info as the
    // displayed event.
    overlayInfo_ = unit.info;
    ++impressions_[static_cast<int>(format)];
    Trace(std::string(AdFormatLabel(format)) + " showing " + adUnitId);
    AdInfo info = unit.info;
    // Both events share one closure, which fixes their order: displayed first, then revenue paid.
    Post([this, format, adUnitId, info] {
        EventsOf(format).OnAdDisplayedEvent.Invoke(adUnitId, info);
        EventsOf(format).OnAdRevenuePaidEvent.Invoke(adUnitId, info);
    });
    EnsureView();
}

bool AdMediation::Close() {
    if (!overlay_.closeAllowed()) return false;
    AdFormat format = overlay_.kind == AdOverlay::Kind::Rewarded ? AdFormat::Rewarded : AdFormat::Interstitial;
    std::string adUnitId = overlay_.adUnitIdentifier;
    AdInfo info = overlayInfo_;
    if (auto it = units_.find(adUnitId); it != units_.end()) it->second.state = UnitState::Idle;
    overlay_ = {};
    Trace(std::string(AdFormatLabel(format)) + " closed " + adUnitId);
    Post([this, format, adUnitId, info] { EventsOf(format).OnAdHiddenEvent.Invoke(adUnitId, info); });
    return true;
}

bool AdMediation::ClickAd() {
    if (!overlay_.fullscreenAd()) return false;
    AdFormat format = overlay_.kind == AdOverlay::Kind::Rewarded ? AdFormat::Rewarded : AdFormat::Interstitial;
    std::string adUnitId = overlay_.adUnitIdentifier;
    AdInfo info = overlayInfo_;
    Post([this, format, adUnitId, info] { EventsOf(format).OnAdClickedEvent.Invoke(adUnitId, info); });
    return true;
}

// ---------------------------------------------------------------- banner

void AdMediation::CreateBanner(const std::string& adUnitId, BannerPosition, bool, const std::string& placement) {
    ++loadRequests_[static_cast<int>(AdFormat::Banner)];
    banner_ = {};
    banner_.created = true;
    banner_.adUnitIdentifier = adUnitId;
    banner_.placement = placement;
    banner_.height = settings.bannerHeight;
    // The latency starts even before initialisation; if it runs out first, RefreshBanner reports a
    // failure and tries again after the refresh interval.
    bannerLoading_ = true;
    bannerTimer_ = settings.banner.loadLatency;
    EnsureView();
}

// Ignored for an id other than the current banner's. Showing before the load has finished is
// allowed, and that load, if filled, then counts as a paid impression.
void AdMediation::ShowBanner(const std::string& adUnitId) {
    if (banner_.created && banner_.adUnitIdentifier == adUnitId) banner_.visible = true;
}

void AdMediation::HideBanner(const std::string& adUnitId) {
    if (banner_.created && banner_.adUnitIdentifier == adUnitId) banner_.visible = false;
}

bool AdMediation::ClickBanner() {
    if (!banner_.visible || !banner_.loaded) return false;
    AdInfo info = MakeInfo(AdFormat::Banner, banner_.adUnitIdentifier, banner_.placement);
    std::string adUnitId = banner_.adUnitIdentifier;
    Post([this, adUnitId, info] { Banner.OnAdClickedEvent.Invoke(adUnitId, info); });
    return true;
}

// Serves both the first load and later refreshes. Before initialisation the draw is skipped, so no
// queued outcome is used up.
void AdMediation::RefreshBanner() {
    AdFormatSettings& s = settings.banner;
    std::string adUnitId = banner_.adUnitIdentifier;
    bannerTimer_ = settings.bannerRefresh;
    if (!initialized_ || !Draw(s.loadOutcomes, s.fillRate)) {
        bannerLoading_ = true;  // a failed banner retries at the next refresh
        Post([this, adUnitId] { Banner.OnAdLoadFailedEvent.Invoke(adUnitId, {ErrorInfo::kNoFill, "No Fill"}); });
        return;
    }
    bannerLoading_ = false;
    banner_.loaded = true;
    AdInfo info = MakeInfo(AdFormat::Banner, adUnitId, banner_.placement);
    // Decided once here, so the impression count and the queued paid event agree even if a handler
    // hides the banner in between.
    bool paid = banner_.visible;
    if (paid) {
        info.revenue = NextRevenue(s);
        ++impressions_[static_cast<int>(AdFormat::Banner)];
    }
    Post([this, adUnitId, info, paid] {
        Banner.OnAdLoadedEvent.Invoke(adUnitId, info);
        if (paid) Banner.OnAdRevenuePaidEvent.Invoke(adUnitId, info);
    });
}

// ---------------------------------------------------------------- consent

void AdMediation::ShowCmpForExistingUser(ConsentCallback completed) {
    // Capturing completed by reference works because fail runs only within this call; the queued
    // closure takes a copy, which outlives the call.
    auto fail = [this, &completed](std::string message) {
        Trace("consent flow unavailable: " + message);
        Post([completed, message] {
            if (completed) completed(ErrorInfo{ErrorInfo::kConsentFlowUnavailable, message});
        });
    };
    if (!initialized_) return fail("SDK not initialized");
    if (!configuration_.isGdprRegion) return fail("user is not in a GDPR region");
    if (settings.consentFlowFails) return fail("consent flow failed to load");
    if (overlay_.visible()) return fail("another overlay is showing");
    overlay_ = {};
    overlay_.kind = AdOverlay::Kind::Consent;
    overlay_.title = "We care about your privacy. Do you accept personalised ads?";
    consentCallback_ = std::move(completed);
    EnsureView();
}

// An answer of either kind reaches the callback without an error; the choice itself is in
// hasUserConsent(), set before the callback runs.
void AdMediation::CompleteConsent(bool accepted) {
    consent_ = accepted;
    overlay_ = {};
    // Moved out of the member, so a consent flow opened before the queued event runs can store its
    // own callback without replacing this one.
    ConsentCallback done = std::move(consentCallback_);
    consentCallback_ = nullptr;
    Trace(accepted ? "consent accepted" : "consent declined");
    Post([done] {
        if (done) done(std::nullopt);
    });
}

bool AdMediation::Accept() {
    if (overlay_.kind != AdOverlay::Kind::Consent) return false;
    CompleteConsent(true);
    return true;
}

bool AdMediation::Decline() {
    if (overlay_.kind != AdOverlay::Kind::Consent) return false;
    CompleteConsent(false);
    return true;
}

// ---------------------------------------------------------------- frame

void AdMediation::Tick() {
    const float dt = static_cast<float>(runtime_.unscaledDeltaTime());

    // Runs before the banner step, so a banner whose latency ends in the same frame already finds
    // the SDK initialised.
    if (initializing_) {
        initTimer_ -= dt;
        if (initTimer_ <= 0) {
            initializing_ = false;
            initialized_ = true;
            configuration_.countryCode = settings.countryCode;
            configuration_.isGdprRegion = settings.gdprRegion;
            Trace("initialised, country " + configuration_.countryCode);
            SdkConfiguration config = configuration_;
            Post([this, config] { OnSdkInitializedEvent.Invoke(config); });
        }
    }

    for (auto& [adUnitId, unit] : units_) {
        if (unit.state != UnitState::Loading) continue;
        unit.timer -= dt;
        if (unit.timer <= 0) AnswerLoad(adUnitId, unit);
    }

    if (overlay_.fullscreenAd()) {
        overlay_.secondsLeft = std::max(0.0f, overlay_.secondsLeft - dt);
        overlay_.closableIn = std::max(0.0f, overlay_.closableIn - dt);
        // The flag limits the reward to one per show, as secondsLeft stays at 0 while the overlay
        // waits for Close.
        if (overlay_.kind == AdOverlay::Kind::Rewarded && overlay_.secondsLeft <= 0 && !overlay_.rewardGranted) {
            overlay_.rewardGranted = true;
            std::string adUnitId = overlay_.adUnitIdentifier;
            AdInfo info = overlayInfo_;
            Trace("reward granted " + adUnitId);
            Post([this, adUnitId, info] { Rewarded.OnAdReceivedRewardEvent.Invoke(adUnitId, info); });
        }
    }

    // Time counts while a load or retry is pending, or while a loaded banner is visible. Hiding a
    // loaded banner pauses its refresh: with a 30 second interval, hiding it after 10 leaves 20
    // for when it is shown again.
    if (banner_.created && (bannerLoading_ || (banner_.loaded && banner_.visible))) {
        bannerTimer_ -= dt;
        if (bannerTimer_ <= 0) RefreshBanner();
    }

    // Events queued by calls during the last frame and by the timers above.
    std::vector<std::function<void()>> due;
    // Swapped out first, so events posted by handlers go into the emptied pending_ and wait for
    // the next Tick; appending to the vector being looped over could invalidate the loop.
    due.swap(pending_);
    for (auto& raise : due) raise();
}

void AdMediation::ShowMediationDebugger() {
    debuggerShown_ = true;
    EnsureView();
}

bool AdMediation::CloseMediationDebugger() {
    bool was = debuggerShown_;
    debuggerShown_ = false;
    return was;
}

std::vector<std::string> AdMediation::DebuggerLines() const {
    std::vector<std::string> lines;
    lines.push_back(settings.platformName + " SDK: " + (initialized_ ? "initialised" : initializing_ ? "initialising" : "not initialised"));
    for (const auto& [id, unit] : units_) {
        const char* state = unit.state == UnitState::Ready     ? "ready"
                            : unit.state == UnitState::Loading ? "loading"
                            : unit.state == UnitState::Showing ? "showing"
                                                               : "not loaded";
        lines.push_back(std::string(AdFormatLabel(unit.format)) + " " + id + ": " + state);
    }
    if (banner_.created)
        lines.push_back("banner " + banner_.adUnitIdentifier + ": " + (banner_.loaded ? "ready" : "loading") +
                        (banner_.visible ? ", shown" : ", hidden"));
    return lines;
}

// With drawOverlay off no view is made, yet state, timers and events run the same. Callers can
// invoke this repeatedly, as an existing view is kept.
void AdMediation::EnsureView() {
    if (!settings.drawOverlay || view_) return;
    view_ = AdOverlayView::Create(*this);
}

}  // namespace sdk
