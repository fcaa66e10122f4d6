// The ad-mediation stand-in as its users see it: asynchronous events, forced outcomes,
// countdowns in real time, the consent flow, the banner and the drawn overlay.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/sdk/ads/AdMediation.h"
#include "platform/sdk/ads/AdOverlayView.h"
#include "platform/ui/UI.h"

namespace {

using sdk::AdMediation;
using sdk::AdOverlay;

constexpr int kFps = 60;
// Adding 0.5 before the cast rounds to the nearest frame, so a product that lands just under a
// whole number loses no frame: 0.5 s is 30 frames, 3.9 s is 234.
int Frames(double seconds) { return static_cast<int>(seconds * kFps + 0.5); }

class MediationTest : public ::testing::Test {
protected:
    // Seeds the random source and replaces the settings as a whole, so the timings the tests count
    // in frames are set here. The listeners turn events into strings in one log, which lets a test
    // compare content and order in a single expectation.
    void SetUp() override {
        engine::Random::InitState(7);
        ads = &AdMediation::Get();
        sdk::AdMediationSettings s;
        s.initDelay = 0.5f;
        s.interstitial.loadLatency = 1.0f;
        s.interstitial.duration = 5.0f;
        s.interstitial.closableAfter = 3.0f;
        s.rewarded.loadLatency = 1.0f;
        s.rewarded.duration = 4.0f;
        s.banner.loadLatency = 0.5f;
        s.bannerRefresh = 10.0f;
        ads->settings = s;
        // Every event, in order, as "<what> <unit>".
        auto& i = ads->Interstitial;
        i.OnAdLoadedEvent.AddListener([this](const std::string& u, const sdk::AdInfo&) { log.push_back("loaded " + u); });
        i.OnAdLoadFailedEvent.AddListener([this](const std::string& u, const sdk::ErrorInfo& e) {
            log.push_back("loadFailed " + u + " " + std::to_string(e.code));
        });
        i.OnAdDisplayedEvent.AddListener([this](const std::string& u, const sdk::AdInfo&) { log.push_back("displayed " + u); });
        i.OnAdDisplayFailedEvent.AddListener([this](const std::string& u, const sdk::ErrorInfo& e, const sdk::AdInfo&) {
            log.push_back("displayFailed " + u + " " + std::to_string(e.code));
        });
        i.OnAdHiddenEvent.AddListener([this](const std::string& u, const sdk::AdInfo&) { log.push_back("hidden " + u); });
        i.OnAdClickedEvent.AddListener([this](const std::string& u, const sdk::AdInfo&) { log.push_back("clicked " + u); });
        i.OnAdRevenuePaidEvent.AddListener([this](const std::string& u, const sdk::AdInfo& info) {
            log.push_back("revenue " + u);
            revenues.push_back(info.revenue);
        });
        // Rewarded ads get no failure listeners, so a failed load or display shows in the log as a
        // missing entry.
        auto& r = ads->Rewarded;
        r.OnAdLoadedEvent.AddListener([this](const std::string& u, const sdk::AdInfo&) { log.push_back("loaded " + u); });
        r.OnAdDisplayedEvent.AddListener([this](const std::string& u, const sdk::AdInfo&) { log.push_back("displayed " + u); });
        r.OnAdReceivedRewardEvent.AddListener([this](const std::string& u, const sdk::AdInfo&) { log.push_back("reward " + u); });
        r.OnAdHiddenEvent.AddListener([this](const std::string& u, const sdk::AdInfo&) { log.push_back("hidden " + u); });
        r.OnAdRevenuePaidEvent.AddListener([this](const std::string& u, const sdk::AdInfo&) { log.push_back("revenue " + u); });
    }

    // Takes 31 frames, one more than the 0.5 s delay, so the frame on the boundary does not
    // matter. Tests that load or show ads call this first. A failed ASSERT ends this helper but
    // not the calling test.
    void Initialize() {
        ads->OnSdkInitializedEvent.AddListener([this](const sdk::SdkConfiguration& c) { config = c; });
        ads->InitializeSdk();
        rt.RunFrames(Frames(0.5) + 1);
        ASSERT_TRUE(ads->IsInitialized());
    }
    // Loads "inter" and waits for its answer.
    void LoadInterstitial() {
        ads->LoadInterstitial("inter");
        rt.RunFrames(Frames(1.0) + 1);
    }

    engine::Runtime rt;
    AdMediation* ads = nullptr;
    std::optional<sdk::SdkConfiguration> config;
    std::vector<std::string> log;
    std::vector<double> revenues;
};

TEST_F(MediationTest, InitialisationCompletesAfterItsDelayInRealTimeAndReportsTheConfiguration) {
    ads->settings.countryCode = "DE";
    ads->settings.gdprRegion = false;
    ads->OnSdkInitializedEvent.AddListener([this](const sdk::SdkConfiguration& c) { config = c; });
    ads->InitializeSdk();
    engine::Time::SetTimeScale(0);  // a paused game does not hold the SDK back
    // 29 frames stop just short of the 30 that the delay takes, and two more pass it. The time
    // scale is already 0, so a countdown in scaled time would never finish.
    rt.RunFrames(Frames(0.5) - 1);
    EXPECT_FALSE(config);
    rt.RunFrames(2);
    ASSERT_TRUE(config);
    EXPECT_EQ(config->countryCode, "DE");
    EXPECT_FALSE(config->isGdprRegion);
    ads->InitializeSdk();
    rt.RunFrames(Frames(1.0));
    EXPECT_TRUE(ads->IsInitialized());
}

TEST_F(MediationTest, LoadsFollowTheOutcomeQueueThenTheFillRateAndAnswerAfterTheLatency) {
    Initialize();
    ads->LoadInterstitial("before");  // already initialised: loads normally
    // The outcomes are set after "before" was requested, yet that unit takes the first one, false:
    // the queue is read when a load answers, not when it is asked for.
    ads->settings.interstitial.loadOutcomes = {false, true};
    ads->LoadInterstitial("inter");
    ads->LoadInterstitial("inter");  // a second request while loading is ignored
    rt.RunFrames(Frames(1.0) - 2);
    EXPECT_TRUE(log.empty());
    rt.RunFrames(3);
    // The queue decides in the order the units answer.
    EXPECT_EQ(log, (std::vector<std::string>{"loadFailed before 204", "loaded inter"}));
    EXPECT_TRUE(ads->IsInterstitialReady("inter"));
    EXPECT_FALSE(ads->IsInterstitialReady("before"));

    log.clear();
    // Both queued outcomes are used up by now, so the fill rate decides, and 0 means that the load
    // fails.
    ads->settings.interstitial.fillRate = 0;
    ads->LoadInterstitial("before");
    rt.RunFrames(Frames(1.0) + 1);
    EXPECT_EQ(log, (std::vector<std::string>{"loadFailed before 204"}));
}

TEST_F(MediationTest, AnInterstitialShowsCountsDownClosesOnlyOnceAllowedAndMustBeReloaded) {
    Initialize();
    ads->settings.interstitial.revenues = {0.00004};
    LoadInterstitial();
    log.clear();
    ads->ShowInterstitial("inter", "menu");
    // Events arrive in the next frame, never inside the call.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(ads->overlay().kind, AdOverlay::Kind::Interstitial);
    EXPECT_EQ(ads->overlay().title, "Test ad");
    EXPECT_EQ(ads->overlay().countdown(), 5);
    rt.Tick();
    EXPECT_EQ(log, (std::vector<std::string>{"displayed inter", "revenue inter"}));
    EXPECT_EQ(revenues, (std::vector<double>{0.00004}));

    // One frame has passed of the 3 s that must go by before closing, so Close refuses, while a
    // click already counts.
    EXPECT_FALSE(ads->Close());
    EXPECT_TRUE(ads->ClickAd());
    engine::Time::SetTimeScale(0);
    // 180 frames bring the ad to 3 s although the time scale is 0. About 2 s of its 5 are left,
    // hence the countdown of 2.
    rt.RunFrames(Frames(3.0));
    EXPECT_TRUE(ads->overlay().closeAllowed());
    EXPECT_EQ(ads->overlay().countdown(), 2);
    EXPECT_TRUE(ads->Close());
    // The overlay goes away within the call, but the hidden event waits for the next Tick, like
    // the others.
    EXPECT_FALSE(ads->overlay().visible());
    rt.Tick();
    EXPECT_EQ(log, (std::vector<std::string>{"displayed inter", "revenue inter", "clicked inter", "hidden inter"}));
    EXPECT_FALSE(ads->IsInterstitialReady("inter"));

    log.clear();
    // Showing used up the loaded ad, so without a new load this attempt ends in a display failure
    // and the impression count stays at 1.
    ads->ShowInterstitial("inter");
    rt.Tick();
    EXPECT_EQ(log, (std::vector<std::string>{"displayFailed inter -24"}));
    EXPECT_EQ(ads->impressions(sdk::AdFormat::Interstitial), 1);
}

TEST_F(MediationTest, ADisplayCanBeForcedToFailAndAFailedAdIsGone) {
    Initialize();
    // The failure is set for the display and not for the load. It comes with -4205, where showing
    // an ad that is not ready gives -24, and the failed attempt still uses up the ad.
    ads->settings.interstitial.displayOutcomes = {false};
    LoadInterstitial();
    log.clear();
    ads->ShowInterstitial("inter");
    EXPECT_FALSE(ads->overlay().visible());
    rt.Tick();
    EXPECT_EQ(log, (std::vector<std::string>{"displayFailed inter -4205"}));
    EXPECT_FALSE(ads->IsInterstitialReady("inter"));
}

TEST_F(MediationTest, ARewardedAdPaysOnlyWhenWatchedToItsEnd) {
    Initialize();
    for (bool watched : {false, true}) {
        SCOPED_TRACE(watched ? "watched" : "closed early");
        log.clear();
        ads->LoadRewardedAd("rew");
        rt.RunFrames(Frames(1.0) + 1);
        ads->ShowRewardedAd("rew");
        EXPECT_EQ(ads->overlay().kind, AdOverlay::Kind::Rewarded);
        EXPECT_TRUE(ads->overlay().closeAllowed());  // may be closed at once, losing the reward
        // The ad lasts 4 s, 240 frames. The watched run goes to 241, the other stops at 234 and
        // misses the reward by a tenth of a second.
        rt.RunFrames(watched ? Frames(4.0) + 1 : Frames(3.9));
        EXPECT_EQ(ads->overlay().rewardGranted, watched);
        EXPECT_TRUE(ads->Close());
        rt.Tick();
        std::vector<std::string> expected{"loaded rew", "displayed rew", "revenue rew"};
        if (watched) expected.push_back("reward rew");
        expected.push_back("hidden rew");
        EXPECT_EQ(log, expected);
    }
}

// Runs four cases through the consent flow: two where the user answers, one outside the region and
// one where the flow fails. The last two show no overlay and complete with an error; declining is
// an answer and not an error.
TEST_F(MediationTest, TheConsentFlowAnswersOrFailsWithAnError) {
    struct Case {
        const char* name;
        bool gdpr, fails;
        bool accept;
        bool expectOverlay;
    } cases[] = {
        {"accepted", true, false, true, true},
        {"declined", true, false, false, true},
        {"outside the region", false, false, true, false},
        {"flow fails", true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Runtime local;
        // The case works on what Get returns after the new runtime exists, and not on the
        // fixture's ads pointer, which was taken before.
        AdMediation& m = AdMediation::Get();
        m.settings.initDelay = 0;
        m.settings.gdprRegion = c.gdpr;
        m.settings.consentFlowFails = c.fails;
        m.InitializeSdk();
        local.Tick();
        int completions = 0;
        std::optional<sdk::ErrorInfo> error;
        // The callback writes to locals of this iteration by reference; it is delivered by the
        // Tick below, before they go out of scope.
        m.ShowCmpForExistingUser([&](const std::optional<sdk::ErrorInfo>& e) {
            ++completions;
            error = e;
        });
        EXPECT_EQ(m.overlay().kind == AdOverlay::Kind::Consent, c.expectOverlay);
        if (c.expectOverlay) {
            // Consent cannot be dismissed: Close refuses, and Accept or Decline is needed to take
            // the overlay away.
            EXPECT_FALSE(m.Close());
            EXPECT_TRUE(c.accept ? m.Accept() : m.Decline());
            EXPECT_FALSE(m.overlay().visible());
        }
        EXPECT_EQ(completions, 0);
        local.Tick();
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(error.has_value(), !c.expectOverlay);
        if (c.expectOverlay) {
            EXPECT_EQ(m.hasUserConsent(), c.accept);
        }
    }
}

TEST_F(MediationTest, TheBannerPaysAtEachRefreshOnlyWhileShown) {
    Initialize();
    int loaded = 0, paid = 0;
    ads->Banner.OnAdLoadedEvent.AddListener([&](const std::string&, const sdk::AdInfo&) { ++loaded; });
    ads->Banner.OnAdRevenuePaidEvent.AddListener([&](const std::string&, const sdk::AdInfo& info) {
        ++paid;
        EXPECT_EQ(info.adFormat, "BANNER");
        EXPECT_EQ(info.placement, "bottom");
    });
    ads->CreateBanner("ban", sdk::BannerPosition::BottomCenter, false, "bottom");
    ads->ShowBanner("ban");
    // The load takes 30 frames, and a banner that is on show when it arrives pays at once.
    rt.RunFrames(Frames(0.5) + 1);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(paid, 1);
    EXPECT_TRUE(ads->banner().visible && ads->banner().loaded);
    // Another 600 frames complete the first refresh interval of 10 s, which brings the second
    // payment.
    rt.RunFrames(Frames(10.0));
    EXPECT_EQ(paid, 2);
    ads->HideBanner("ban");
    // 25 s hold two whole refresh intervals, and a hidden banner is paid for neither.
    rt.RunFrames(Frames(25.0));
    EXPECT_EQ(paid, 2);
    EXPECT_FALSE(ads->ClickBanner());
}

TEST_F(MediationTest, SettingsComeFromTheResourceFileAndBadFieldsAreReported) {
    sdk::AdMediationSettings fromFile = sdk::AdMediationSettings::Load();
    EXPECT_EQ(fromFile.platformName, "TestMediation");
    EXPECT_EQ(fromFile.rewarded.closableAfter, 0.0f);
    EXPECT_GT(fromFile.interstitial.duration, 0.0f);

    engine::LogCapture capture;
    auto s = sdk::AdMediationSettings::FromJson(
        nlohmann::json::parse(R"({"countryCode": "US", "gdprRegion": "yes", "colour": 1,
                                  "interstitial": {"fillRate": 0.25, "loadOutcomes": [false, true], "speed": 2}})"),
        "test.json");
    EXPECT_EQ(s.countryCode, "US");
    EXPECT_TRUE(s.gdprRegion);  // mistyped: the default stays
    EXPECT_FLOAT_EQ(s.interstitial.fillRate, 0.25f);
    EXPECT_EQ(s.interstitial.loadOutcomes, (std::deque<bool>{false, true}));
    // Three messages: gdprRegion has the wrong type, colour is unknown, and so is speed inside
    // interstitial. Each names the source passed in, and the valid fields next to them are still
    // read.
    EXPECT_EQ(capture.Count("test.json", engine::LogLevel::Error), 3);
}

TEST_F(MediationTest, TheDrawnOverlayFollowsTheStateAndItsCloseButtonWorksWithATap) {
    engine::Screen::SetSize(1248, 2688);
    auto& events = rt.Service<ui::EventSystem>();
    Initialize();
    LoadInterstitial();
    ads->ShowInterstitial("inter");
    rt.Tick();
    auto* view = rt.FindObjectOfType<sdk::AdOverlayView>();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->fullscreen && view->closeButton);
    EXPECT_TRUE(view->fullscreen->activeInHierarchy());
    EXPECT_EQ(view->title->text, "Test ad");
    EXPECT_FALSE(view->closeButton->interactable());

    // A tap is a press and a release at the same point, each given its own frame to be processed.
    // The position comes from the button's world rectangle, so the tap goes through the event
    // system and not straight to the button.
    auto tapClose = [&] {
        engine::Vector2 p = view->closeButton->GetComponent<ui::RectTransform>()->worldRect().center();
        events.Inject({0, p, ui::PointerInput::Phase::Began});
        rt.Tick();
        events.Inject({0, p, ui::PointerInput::Phase::Ended});
        rt.Tick();
    };
    tapClose();  // too early: nothing happens
    EXPECT_TRUE(ads->overlay().visible());
    rt.RunFrames(Frames(3.0));
    EXPECT_TRUE(view->closeButton->interactable());
    tapClose();
    EXPECT_FALSE(ads->overlay().visible());
    EXPECT_FALSE(view->fullscreen->activeInHierarchy());
    rt.Tick();
    EXPECT_EQ(log.back(), "hidden inter");
    engine::Screen::SetSize(540, 1170);
}

}  // namespace

// Follows two units from loading to ready, first in the text lines and then on the drawn screen.
// The first line reports the SDK, the units come after it.
TEST_F(MediationTest, DebuggingScreenListsEveryUnitWithItsReadyStateAndCloses) {
    Initialize();
    ads->LoadInterstitial("inter");
    ads->LoadRewardedAd("reward");
    ads->settings.drawOverlay = true;
    ads->ShowMediationDebugger();
    rt.RunFrames(1);
    ASSERT_TRUE(ads->mediationDebuggerShown());
    auto lines = ads->DebuggerLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("initialised"), std::string::npos);
    EXPECT_NE(lines[1].find("inter: loading"), std::string::npos);
    EXPECT_NE(lines[2].find("reward: loading"), std::string::npos);
    rt.RunFrames(Frames(1.0) + 1);
    lines = ads->DebuggerLines();
    EXPECT_NE(lines[1].find("inter: ready"), std::string::npos);
    EXPECT_NE(lines[2].find("reward: ready"), std::string::npos);
    // The drawn screen shows the same lines and its close button hides it.
    rt.RunFrames(1);
    auto* view = rt.FindObjectOfType<sdk::AdOverlayView>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->debugger->activeInHierarchy());
    EXPECT_NE(view->debuggerText->text.find("inter: ready"), std::string::npos);
    view->debuggerClose->Press();
    EXPECT_FALSE(ads->mediationDebuggerShown());
}
