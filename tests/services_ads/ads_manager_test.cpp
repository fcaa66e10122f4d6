// The ads service against the ad-mediation stand-in: set-up, the interstitial rules
// (skipped first chance, interval in real time, first-run delay, overlay and delayed
// show), rewarded results, pausing, callbacks that throw, retries, revenues, the banner
// and consent.
#include <stdexcept>

#include "platform/engine/Log.h"
#include "platform/engine/Template.h"
#include "tests/services_ads/AdsTestKit.h"

namespace adstest {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using sdk::AdFormat;

// Follows the start in three stages: what holds before the first frame, after initialisation (12
// frames) and after the first loads (24 frames). Boot(false) is needed because the usual Boot runs
// past the first two.
TEST_F(AdsFixture, SetUpStartsTheSdkForThisDeviceThenAttributionBannerAndBothLoads) {
    for (bool verbose : {false, true}) {
        SCOPED_TRACE(verbose ? "verbose" : "quiet");
        // The record belongs to the fixture and would carry the banner_show of the first pass into
        // the second.
        record = {};
        config->activeLogs = verbose ? QVLogCategories::AdMediation : QVLogCategories::None;
        Boot(false);
        EXPECT_EQ(q->adsManager.get(), ads);
        EXPECT_FALSE(overlay->gameObject().activeSelf());
        EXPECT_EQ(Sdk().userId(), engine::Device::uniqueIdentifier());
        EXPECT_EQ(Sdk().verboseLogging(), verbose);
        // The parameter is the reverse of the verbose flag and is passed as text.
        EXPECT_EQ(Sdk().extraParameters().at("disable_all_logs"), verbose ? "false" : "true");
        // Attribution waits for the ad SDK: it is still off here and on once the initialisation
        // delay has passed.
        EXPECT_FALSE(mmp->IsInitialized());
        // 12 frames cover the 6 of the initialisation delay but end just before the banner's own 6
        // frames of latency are through, so the banner is visible yet not loaded.
        Run(0.2);
        ASSERT_TRUE(ads->mediationConfiguration());
        EXPECT_EQ(ads->mediationConfiguration()->countryCode, "FR");
        EXPECT_TRUE(mmp->IsInitialized());
        EXPECT_TRUE(ads->isEnableInterstitial() && ads->isEnableRewarded() && ads->isEnableBanner());
        EXPECT_TRUE(Sdk().banner().visible);
        EXPECT_EQ(Sdk().banner().placement, "MY_BANNER_PLACEMENT");
        // The background waits for the banner itself: an empty strip never shows.
        EXPECT_FALSE(Sdk().banner().loaded);
        EXPECT_FALSE(bannerBackground->gameObject().activeSelf());
        Run(0.2);
        EXPECT_TRUE(Sdk().IsInterstitialReady("inter"));
        EXPECT_TRUE(ads->IsRewardedAdReady());
        EXPECT_EQ(record.Count("banner_show"), 1);
        EXPECT_TRUE(bannerBackground->gameObject().activeSelf());
    }
}

// A caller waiting for its callback must get it even when ads are not configured, or its menu
// would hang. The callbacks therefore run inside the call, with no frame in between.
TEST_F(AdsFixture, WithoutUnitIdsNothingStartsAndEveryCallAnswersAtOnce) {
    config->AndroidInterstitial = config->AndroidRewarded = config->AndroidBanner = "";
    LogCapture log;
    Boot();
    EXPECT_EQ(log.Count("[Gearvane][CONFIG][Ads] not init", LogLevel::Warning), 1);
    EXPECT_FALSE(Sdk().IsInitialized());
    int calls = 0;
    // Empty means the callback has not run, which a plain bool could not tell from an answer of
    // false.
    std::optional<bool> reward;
    // The first request of a run is refused in any case, so the second one is what shows that
    // missing unit ids refuse too.
    for (int i = 0; i < 2; ++i) EXPECT_FALSE(ads->ShowInterstitial([&] { ++calls; }));
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(ads->ShowRewarded([&](bool r) { reward = r; }));
    EXPECT_EQ(reward, false);
    ads->HideBanner(true);
    // One warning came from the set-up and one from HideBanner; the interstitial and rewarded
    // requests added none.
    EXPECT_EQ(log.Count("[Gearvane][CONFIG][Ads] not init", LogLevel::Warning), 2);
}

TEST_F(AdsFixture, TheFirstRequestOfARunNeverShowsAndTheSecondShowsPausesAndCloses) {
    Boot();
    // The interval is waited out before the first request, so the refusal below can come from the
    // skipped chance alone.
    Run(20.05);
    int calls = 0;
    EXPECT_LE(ads->delayInterstitial(), 0.0f);
    // Asking for readiness does not use up the skipped chance: the request after it is still
    // refused. That refused request does, and the next one shows without further waiting.
    EXPECT_FALSE(ads->IsInterstitialAdReady());
    EXPECT_FALSE(ads->ShowInterstitial([&] { ++calls; }));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(Sdk().overlay().visible());

    EXPECT_TRUE(ads->ShowInterstitial([&] { ++calls; }));
    // The callback belongs to the end of the ad, so an accepted request leaves the count at 1
    // until the close.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(musicPauses, 1);
    EXPECT_TRUE(Sdk().IsFullscreenAdShowing());
    // The SDK shows the ad and the music stops within the call, but the service learns of the
    // display through an event one frame later. Visibility, the stopped clock and the counters
    // follow that event.
    rt->Tick();
    EXPECT_TRUE(ads->interstitialVisible());
    EXPECT_TRUE(ads->IsInterstitialOrRewardedVisible());
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_EQ(record.Count("interstitial_show"), 1);
    EXPECT_EQ(data->GetInterstitialsNb(), 1);
    EXPECT_TRUE(Sdk().ClickAd());
    rt->Tick();
    EXPECT_EQ(record.Count("interstitial_click"), 1);

    CloseWhenAllowed();
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(ads->interstitialVisible());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(musicResumes, 1);
    // The interval starts at the close, not at the display: the ad was up for at least 1 s, so
    // counting from the display would leave about 19 s. The tolerance is 3 frames.
    EXPECT_NEAR(ads->delayInterstitial(), 20.0f, 0.05f);
    Run(0.2);
    EXPECT_TRUE(Sdk().IsInterstitialReady("inter"));  // reloaded after closing
}

TEST_F(AdsFixture, TheIntervalCountsRealTimeWhileTheGameIsPaused) {
    Boot();
    PrimeAndWait();
    WatchInterstitial();
    // Set after the ad is closed, because closing puts the time scale back to 1.
    engine::Time::SetTimeScale(0);
    const float gameTime = engine::Time::time();
    // 19.5 s leaves half a second of the 20 s interval; the 0.55 s further down brings the total
    // to 20.05 s. Game time stands still throughout, so an interval counted in it would not end.
    Run(19.5);
    int calls = 0;
    EXPECT_FALSE(ads->IsInterstitialAdReady());
    EXPECT_FALSE(ads->ShowInterstitial([&] { ++calls; }));
    EXPECT_EQ(calls, 1);
    Run(0.55);
    EXPECT_TRUE(ads->IsInterstitialAdReady());
    EXPECT_EQ(engine::Time::time(), gameTime);
}

TEST_F(AdsFixture, TheFirstRunWaitsItsLongerDelayWhenSwitchedOn) {
    // The long delay needs a first launch, no interstitial watched so far, and the switch on in
    // the config or by the override. A customOverride of -1 leaves the 300 s in force, while 5
    // replaces them.
    struct Case {
        const char* name;
        int launchesBefore, watchedBefore;
        bool configOn;
        BooleanOverride useOverride;
        float customOverride;
        float expected;
    } cases[] = {
        {"first run, switched on", 0, 0, true, BooleanOverride::NoOverride, -1, 300},
        {"second run", 1, 0, true, BooleanOverride::NoOverride, -1, 20},
        {"an interstitial already watched", 0, 1, true, BooleanOverride::NoOverride, -1, 20},
        {"switched on by the override", 0, 0, false, BooleanOverride::True, -1, 300},
        {"the override False does not switch it off", 0, 0, true, BooleanOverride::False, -1, 300},
        {"custom delay override", 0, 0, true, BooleanOverride::NoOverride, 5, 5},
        {"switched off", 0, 0, false, BooleanOverride::NoOverride, -1, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Prefs::DeleteAll();
        // Stored before the boot, whose first frame raises the launch count: 0 here makes this the
        // first run and 1 the second.
        ADataManager::SetInt(QVDataManager::PLAYER_LAUNCH_COUNT, c.launchesBefore);
        ADataManager::SetInt(QVDataManager::INTERSTITIALS_NB, c.watchedBefore);
        config->useCustomFirstInterDelay = c.configOn;
        // The overrides are fields of the new service, so they can be set only after it is built,
        // and they must be in place before the frames that set up the interstitial and start its
        // delay.
        Boot(false);
        ads->useCustomFirstInterDelayOverride = c.useOverride;
        ads->customFirstInterDelayOverride = c.customOverride;
        Run(0.2);
        EXPECT_EQ(ads->GetInterstitialDelay(), c.expected);
        // Part of the 0.2 s has already run off the delay, hence the wide tolerance.
        EXPECT_NEAR(ads->delayInterstitial(), c.expected, 0.2f);
    }

    // The 300 seconds themselves, unscaled, counted from the interstitial set-up.
    engine::Prefs::DeleteAll();
    config->useCustomFirstInterDelay = true;
    Boot();
    EXPECT_FALSE(ads->ShowInterstitial());
    engine::Time::SetTimeScale(0);
    // The delay began during Boot, about 0.15 s before its end, so some 299.75 s have passed after
    // this wait and some 300.25 s after the next.
    Run(299.6);
    EXPECT_FALSE(ads->IsInterstitialAdReady());
    Run(0.5);
    EXPECT_TRUE(ads->IsInterstitialAdReady());
    WatchInterstitial();
    EXPECT_NEAR(ads->delayInterstitial(), 20.0f, 0.05f);  // one watched: the usual interval
}

TEST_F(AdsFixture, TheDelayArgumentRaisesTheOverlayAndDefersTheShowInGameTime) {
    // A negative delay shows at once without the overlay image, zero raises the image and still
    // shows at once, and a positive one raises it and shows later.
    struct Case {
        float delay;
        bool overlayShown;
        double showsAfter;
    } cases[] = {{-1, false, 0}, {0, true, 0}, {1.5f, true, 1.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay);
        Boot();
        PrimeAndWait();
        int calls = 0;
        ASSERT_TRUE(ads->ShowInterstitial([&] { ++calls; }, c.delay));
        EXPECT_EQ(overlay->gameObject().activeSelf(), c.overlayShown);
        if (c.showsAfter > 0) {
            EXPECT_FALSE(Sdk().overlay().visible());
            // 1.5 s are 90 frames: after 88 the ad must still be absent and after 91 it must be
            // up, which leaves room for a frame of rounding.
            rt->RunFrames(Frames(c.showsAfter) - 2);
            EXPECT_FALSE(Sdk().overlay().visible());
            rt->RunFrames(3);
        }
        EXPECT_TRUE(Sdk().IsFullscreenAdShowing());
        rt->Tick();
        EXPECT_TRUE(ads->interstitialVisible());
        CloseWhenAllowed();
        EXPECT_EQ(calls, 1);
        // The image has to come down with the ad, or it would go on covering the game.
        EXPECT_FALSE(overlay->gameObject().activeSelf());
    }
}

TEST_F(AdsFixture, IgnoreDelayShowsWhileTheIntervalRuns) {
    Boot();
    PrimeAndWait();
    WatchInterstitial();
    // Lets the next ad load first, so the refusal below is due to the interval and not to a
    // missing ad. About 19.8 s of the interval are left.
    Run(0.2);
    ASSERT_GT(ads->delayInterstitial(), 19.0f);
    int calls = 0;
    EXPECT_FALSE(ads->ShowInterstitial([&] { ++calls; }, -1, false));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(ads->ShowInterstitial([&] { ++calls; }, -1, true));
    // Still 1: the refused request called back at once, the accepted one waits for its close.
    EXPECT_EQ(calls, 1);
    rt->Tick();
    CloseWhenAllowed();
    EXPECT_EQ(calls, 2);
}

TEST_F(AdsFixture, ARewardedAdPassesWhetherItWasWatchedToTheEnd) {
    struct Case {
        // The rewarded ad lasts 3 s: closing after 1 s loses the reward, closing after 3.2 s keeps
        // it.
        double closeAfter;
        bool earned;
    } cases[] = {{1.0, false}, {3.2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.closeAfter);
        record = {};
        // The count of rewarded ads is stored in the prefs and would reach 2 in the second case.
        engine::Prefs::DeleteAll();
        Boot();
        std::optional<bool> result;
        ASSERT_TRUE(ads->ShowRewarded([&](bool r) { result = r; }));
        EXPECT_EQ(musicPauses, 1);
        rt->Tick();
        EXPECT_TRUE(ads->rewardedVisible());
        EXPECT_EQ(engine::Time::timeScale(), 0.0f);
        Run(c.closeAfter);
        // The result waits for the close, even when the reward has been earned at 3 s and the ad
        // is still up.
        EXPECT_FALSE(result);
        ASSERT_TRUE(Sdk().Close());
        rt->Tick();
        EXPECT_EQ(result, c.earned);
        EXPECT_FALSE(ads->rewardedVisible());
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
        EXPECT_EQ(record.Count("rewarded_show"), 1);
        // Counts ads displayed, not rewards earned: it is 1 in the case without a reward too.
        EXPECT_EQ(data->GetRewardedsNb(), 1);
        // Reloading: none is ready right away, and the caller hears false at once.
        std::optional<bool> again;
        // The next load takes 0.1 s, so a request in the frame of the close finds no ad.
        EXPECT_FALSE(ads->ShowRewarded([&](bool r) { again = r; }));
        EXPECT_EQ(again, false);
        // Boot leaves the counter alone, and each case expects exactly one pause.
        musicPauses = 0;
    }
}

TEST_F(AdsFixture, TheRewardedResetRestartsTheIntervalWhenInForce) {
    // The override wins over the config in both directions; with NoOverride the config decides.
    struct Case {
        bool configReset;
        BooleanOverride resetOverride;
        bool restarts;
    } cases[] = {{false, BooleanOverride::NoOverride, false},
                 {true, BooleanOverride::NoOverride, true},
                 {false, BooleanOverride::True, true},
                 {true, BooleanOverride::False, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.resetOverride) * 10 + c.configReset);
        config->rewardedResetDelay = c.configReset;
        Boot();
        ads->rewardedResetDelayOverride = c.resetOverride;
        Run(15);
        ASSERT_TRUE(ads->ShowRewarded([](bool) {}));
        rt->Tick();
        // Closing takes just a few frames because the rewarded ad is closable from the start.
        // Without a restart 20 s less 15 s less about 0.15 s of boot and closing leaves 4.85 s.
        CloseWhenAllowed();
        // Set up at the end of the boot, 15 s and a few frames ago.
        EXPECT_NEAR(ads->delayInterstitial(), c.restarts ? 20.0f : 4.85f, 0.1f);
    }
}

TEST_F(AdsFixture, WithPauseGameDuringAdOffTheGameRunsOnDuringAds) {
    // Set before the boot, so the service has the switch off from its start.
    config->PauseGameDuringAd = false;
    Boot();
    PrimeAndWait();
    ASSERT_TRUE(ads->ShowInterstitial());
    rt->Tick();
    ASSERT_TRUE(ads->interstitialVisible());
    const float before = engine::Time::time();
    Run(0.5);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    // Game time must advance by the half second that the ad has been up; with the pause on it
    // would stand still.
    EXPECT_NEAR(engine::Time::time() - before, 0.5f, 0.02f);
    CloseWhenAllowed();
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

// The callback is the game's code and runs in the middle of the service's end-of-ad work. An
// exception that got through would skip the restart of the interval, the time scale, the music or
// the next load, so each is checked after the throw.
TEST_F(AdsFixture, ACallbackThatThrowsIsLoggedAndTheBookkeepingStillRuns) {
    {
        SCOPED_TRACE("interstitial");
        Boot();
        PrimeAndWait();
        LogCapture log;
        WatchInterstitial([] { throw std::runtime_error("boom"); });
        EXPECT_EQ(log.Count("[Gearvane - Ads] Error during interstitial end callback: boom", LogLevel::Error), 1);
        EXPECT_NEAR(ads->delayInterstitial(), 20.0f, 0.05f);
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
        EXPECT_EQ(musicResumes, 1);
        Run(0.2);
        EXPECT_TRUE(Sdk().IsInterstitialReady("inter"));
    }
    // Calling an empty std::function throws std::bad_function_call, so a missing rewarded callback
    // ends up in the log like any other exception; the text is what the standard library's what()
    // returns.
    struct Case {
        const char* name;
        std::function<void(bool)> callback;
        const char* logged;
    } cases[] = {
        {"rewarded", [](bool) { throw std::runtime_error("boom"); }, "[Gearvane - Ads] Error during rewarded end callback: boom"},
        {"rewarded without callback", nullptr, "[Gearvane - Ads] Error during rewarded end callback: bad_function_call"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot();
        LogCapture log;
        ASSERT_TRUE(ads->ShowRewarded(c.callback));
        rt->Tick();
        CloseWhenAllowed();
        EXPECT_EQ(log.Count(c.logged, LogLevel::Error), 1);
        EXPECT_FALSE(ads->rewardedVisible());
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
        // The next load is started in spite of the exception, and 0.2 s covers its latency.
        Run(0.2);
        EXPECT_TRUE(ads->IsRewardedAdReady());
    }
}

// Here the callback runs inside the request itself, so an uncaught exception would come straight
// out of ShowInterstitial or ShowRewarded into the menu that called it.
TEST_F(AdsFixture, ACallbackThatThrowsWhenNoAdIsReadyIsLoggedTheSameWay) {
    Boot();  // the first interstitial request of a run never shows
    LogCapture log;
    EXPECT_NO_THROW(EXPECT_FALSE(ads->ShowInterstitial([] { throw std::runtime_error("boom"); })));
    EXPECT_EQ(log.Count("[Gearvane - Ads] Error during interstitial end callback: boom", LogLevel::Error), 1);
    // Taking away the rewarded unit id and booting again is a sure way to have no rewarded ad
    // ready.
    config->AndroidRewarded = "";
    Boot();
    EXPECT_FALSE(ads->IsRewardedAdReady());
    EXPECT_NO_THROW(EXPECT_FALSE(ads->ShowRewarded([](bool) { throw std::runtime_error("boom"); })));
    EXPECT_EQ(log.Count("[Gearvane - Ads] Error during rewarded end callback: boom", LogLevel::Error), 1);
}

TEST_F(AdsFixture, FailedLoadsAreRetriedEveryTwoSecondsOfGameTime) {
    // One entry is used up per load: two failures, then a success.
    settings.interstitial.loadOutcomes = {false, false, true};
    // The usual Boot would run past the first request, whose frame is the starting point of the
    // counts below.
    Boot(false);
    auto requests = [&] { return Sdk().loadRequests(AdFormat::Interstitial); };
    // The limit of 100 frames makes the assertion fail, rather than the loop hang, if no request
    // is made.
    int frames = 0;
    while (requests() == 0 && frames < 100) rt->Tick(), ++frames;
    ASSERT_EQ(requests(), 1);
    for (int attempt = 2; attempt <= 3; ++attempt) {
        SCOPED_TRACE(attempt);
        // The failure arrives after the latency, the retry 2 s after it.
        rt->RunFrames(Frames(0.1 + 2.0) - 3);
        EXPECT_EQ(requests(), attempt - 1);
        rt->RunFrames(6);
        EXPECT_EQ(requests(), attempt);
    }
    Run(0.2);
    EXPECT_TRUE(Sdk().IsInterstitialReady("inter"));
    // Longer than two retry waits: after the successful load no further request may follow.
    Run(5);
    EXPECT_EQ(requests(), 3);
}

// A request can be accepted and still fail to display. It returns true, and the failure arrives as
// an event in the next frame, which must undo what the request did and release the caller.
TEST_F(AdsFixture, ADisplayFailureReloadsAndLetsTheCallerGoOn) {
    settings.interstitial.displayOutcomes = {false};
    settings.rewarded.displayOutcomes = {false};
    Boot();
    PrimeAndWait();
    int calls = 0;
    // The delay of 0 raises the overlay image without deferring the show, so the test can see the
    // failure take it down.
    ASSERT_TRUE(ads->ShowInterstitial([&] { ++calls; }, 0));
    EXPECT_TRUE(overlay->gameObject().activeSelf());
    rt->Tick();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(overlay->gameObject().activeSelf());
    EXPECT_EQ(musicResumes, 1);
    EXPECT_EQ(record.Count("interstitial_show"), 0);
    // A failed display costs the player no waiting time: the interval is not restarted and stays
    // run out.
    EXPECT_LE(ads->delayInterstitial(), 0.0f);
    std::optional<bool> reward;
    ASSERT_TRUE(ads->ShowRewarded([&](bool r) { reward = r; }));
    rt->Tick();
    // The caller is told false, as for an ad that was closed early.
    EXPECT_EQ(reward, false);
    EXPECT_EQ(musicResumes, 2);
    Run(0.2);
    EXPECT_TRUE(Sdk().IsInterstitialReady("inter"));
    EXPECT_TRUE(ads->IsRewardedAdReady());
}

// ad_impression events of the interstitial format, with their parameters.
std::vector<nlohmann::json> InterstitialImpressions() {
    std::vector<nlohmann::json> out;
    // The journal keeps events across boots, so the result covers the whole test and not just the
    // current run. The name is tested first, so the parameters are read for ad_impression events
    // alone.
    for (const auto& e : sdk::Analytics::journal().Calls("LogEvent"))
        if (e.value("name", "") == "ad_impression" && e["parameters"].value("ad_format", "") == "INTER") out.push_back(e);
    return out;
}

// Revenues below 0.0001 are held back and summed under one key until the sum reaches that
// threshold, then reported as one event. The sum must survive a restart, so the test uses a real
// prefs file and reopens it in between.
TEST_F(AdsFixture, SmallRevenuesAddUpAcrossARestartAndAreReportedOnce) {
    ASSERT_TRUE(engine::Prefs::Open(folder / "prefs.sqlite3"));
    // Ad format, network name and country code run together; the last two come from the fixture's
    // settings.
    const std::string key = "INTERTestNetworkFR";

    settings.interstitial.revenues = {0.00004};
    Boot();
    PrimeAndWait();
    WatchInterstitial();
    EXPECT_TRUE(InterstitialImpressions().empty());
    EXPECT_DOUBLE_EQ(ads->tooSmallRevenues().at(key), 0.00004);
    // The analytics record gets each ad's revenue right away, however small; just the impression
    // event is held back.
    ASSERT_EQ(record.ads_interstitial.size(), 1u);
    EXPECT_FLOAT_EQ(record.ads_interstitial[0].revenue, 0.00004f);
    EXPECT_EQ(record.ads_interstitial[0].country_code, "FR");
    EXPECT_EQ(record.ads_interstitial[0].ad_unit_id, "inter");
    EXPECT_EQ(record.ads_interstitial[0].network_name, "TestNetwork");

    // Restart: the store is closed and read back from its file.
    rt.reset();
    engine::Prefs::Close();
    ASSERT_TRUE(engine::Prefs::Open(folder / "prefs.sqlite3"));
    settings.interstitial.revenues = {0.00007};
    Boot();
    // The sum is back before an ad has been shown in this run, so it came from the file.
    EXPECT_DOUBLE_EQ(ads->tooSmallRevenues().at(key), 0.00004);
    PrimeAndWait();
    WatchInterstitial();
    auto reported = InterstitialImpressions();
    ASSERT_EQ(reported.size(), 1u);
    const nlohmann::json& p = reported[0]["parameters"];
    // 0.00004 from the first run and 0.00007 from this one make 0.00011, which is over the
    // threshold. The tolerance allows for rounding in the addition.
    EXPECT_NEAR(p.at("value").get<double>(), 0.00011, 1e-12);
    EXPECT_EQ(p.at("ad_platform"), "TestMediation");
    EXPECT_EQ(p.at("ad_source"), "TestNetwork");
    EXPECT_EQ(p.at("ad_unit_name"), "inter");
    EXPECT_EQ(p.at("currency"), "USD");
    // The five parameters above and ad_format, which the helper has already matched; an extra one
    // would fail here.
    EXPECT_EQ(p.size(), 6u);
    // The entry is removed once reported, here and in the stored data, or the same money would be
    // reported again.
    EXPECT_EQ(ads->tooSmallRevenues().count(key), 0u);
    EXPECT_EQ(data->GetFerrowRevenue().count(key), 0u);

    // A revenue at the threshold is reported on its own.
    settings.interstitial.revenues = {0.0001};
    Sdk().settings.interstitial.revenues = {0.0001};
    // The run's first chance is already used, so waiting out the interval since the last close is
    // enough.
    Run(20.05);
    WatchInterstitial();
    // The threshold itself counts as large enough: 0.0001 is reported at once, in addition to the
    // event from before.
    EXPECT_EQ(InterstitialImpressions().size(), 2u);
    EXPECT_EQ(data->GetFerrowRevenue().count(key), 0u);
}

TEST_F(AdsFixture, TheBannerShowsHidesAndTakesItsBackgroundRule) {
    Boot();
    EXPECT_TRUE(bannerBackground->gameObject().activeSelf());
    EXPECT_EQ(bannerBackground->color, engine::Color(1, 1, 1, 1));
    ads->HideBanner(true);
    EXPECT_FALSE(Sdk().banner().visible);
    // The background follows the banner down, or an empty strip would stay on the screen.
    EXPECT_FALSE(bannerBackground->gameObject().activeSelf());
    ads->HideBanner(false);
    EXPECT_TRUE(Sdk().banner().visible);
    EXPECT_TRUE(Sdk().ClickBanner());
    rt->Tick();
    EXPECT_EQ(record.Count("banner_click"), 1);
    EXPECT_FALSE(record.ads_banner.empty());

    // An override of True or False beats the config; NoOverride falls back to it.
    struct Case {
        bool configTransparent;
        BooleanOverride value;
        bool transparent;
    } cases[] = {{false, BooleanOverride::True, true},
                 {true, BooleanOverride::NoOverride, true},
                 {true, BooleanOverride::False, false},
                 {false, BooleanOverride::NoOverride, false}};
    for (const Case& c : cases) {
        // The service shares this config object, so the change reaches it without a new boot;
        // setting the override then applies the colour.
        config->TransparentBannerBackground = c.configTransparent;
        ads->SetBannerTransparencyOverride(c.value);
        EXPECT_EQ(bannerBackground->color, c.transparent ? engine::Color(0, 0, 0, 0) : engine::Color(1, 1, 1, 1));
    }
}

// The privacy page is the fallback: it opens when no consent flow applies or when the flow fails,
// so the player always gets one of the two.
TEST_F(AdsFixture, DisplayGdprShowsTheConsentFlowInTheRegionElseThePrivacyPage) {
    struct Case {
        const char* name;
        bool gdpr, flowFails;
        bool opensPage;
    } cases[] = {{"answered", true, false, false}, {"flow fails", true, true, true}, {"outside the region", false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> opened;
        // Collects the addresses instead of opening a browser. It refers to this pass's vector, so
        // each pass installs its own.
        engine::Device::SetUrlOpener([&](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        settings.gdprRegion = c.gdpr;
        settings.consentFlowFails = c.flowFails;
        Boot();
        ads->DisplayGDPR();
        const bool flowShown = Sdk().overlay().kind == sdk::AdOverlay::Kind::Consent;
        EXPECT_EQ(flowShown, c.gdpr && !c.flowFails);
        if (flowShown) {
            // Answering, even with a refusal, ends the flow without opening the page.
            EXPECT_TRUE(Sdk().Decline());
        }
        // Gives events of the flow a frame to arrive before the opened pages are compared.
        rt->Tick();
        EXPECT_EQ(opened, c.opensPage ? std::vector<std::string>{AdsManager::DATA_PRIVACY_URL} : std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace adstest

namespace adstest {
namespace {

// Checks the wiring the fixture does by hand: here the images reach the service through references
// in a template.
TEST(AdsTemplate, TheOverlayAndBannerImagesAreSetFromTheServicesTemplate) {
    // The template names its components by type, so the types must be registered before it is
    // instantiated.
    gearvane::RegisterComponents();
    ui::RegisterComponents();
    gearvane::RegisterAdsComponents();
    // This test has no fixture, so it sets the override itself and takes it back at the end.
    QVManager::SetTestBuildOverride(true);
    engine::Runtime rt;
    // Starts before Instantiate, because the warning counted below is logged while the services
    // are being set up.
    engine::LogCapture log;
    // A ref points at a child by its id, and the field receives the Image on that child. The ids
    // differ from the names, which are what Find uses below.
    auto t = engine::Template::Parse("QVManager.json", engine::Json::parse(R"({
      "name": "QVManager",
      "components": [ { "type": "QVManager" }, { "type": "QVDataManager" },
                      { "type": "AdsManager", "iInterstitial": { "ref": "overlay" }, "iBanner": { "ref": "banner" } } ],
      "children": [
        { "id": "overlay", "name": "Overlay", "components": [ { "type": "RectTransform" }, { "type": "Image" } ] },
        { "id": "banner", "name": "BannerBackground", "components": [ { "type": "RectTransform" }, { "type": "Image" } ] }
      ] })"));
    engine::GameObject* root = t->Instantiate();
    ASSERT_NE(root, nullptr);
    auto* ads = root->GetComponent<AdsManager>();
    ASSERT_NE(ads, nullptr);
    ASSERT_TRUE(ads->iInterstitial && ads->iBanner);
    EXPECT_EQ(&ads->iInterstitial->gameObject(), &root->transform().Find("Overlay")->gameObject());
    // No frame has run yet, so both images were hidden during Instantiate, after their references
    // had been filled in.
    EXPECT_FALSE(ads->iInterstitial->gameObject().activeSelf());
    EXPECT_FALSE(ads->iBanner->gameObject().activeSelf());
    EXPECT_EQ(log.Count("[Ads] not init", engine::LogLevel::Warning), 1);  // no unit ids in a bare configuration
    QVManager::SetTestBuildOverride(std::nullopt);
}

}  // namespace
}  // namespace adstest
