// Sessions: measures, counters, the address rules, and a session's life across a
// minimise, a restore and a quit, read back from a loopback receiver.
#include "tests/services_analytics/AnalyticsFixture.h"

namespace analyticstest {
namespace {

// Adds nothing to the shared set-up; a receiver runs just in the tests that call StartReceiver.
class SessionTest : public AnalyticsFixture {};

// Each case is a separate run whose session is read back after the minimise. Time advances by 1/60
// s a frame, so the cases land exactly on halves: 0.5, 1.5 and 2.5 s give 0, 2 and 2, where
// rounding halves up would give 1, 2 and 3.
TEST_F(SessionTest, LoadingFramesAreApartAndFrameRatesRoundHalfToEven) {
    struct Case {
        int framesAfterLoading;
        int timeNoAds, fpsNoAds, fps;
    } cases[] = {
        {30, 0, 60, 60},   // 0.5 s rounds to the even 0
        {90, 2, 60, 60},   // 1.5 s rounds to 2
        {150, 2, 60, 60},  // 2.5 s rounds to 2
    };
    // One receiver serves all the runs, so stored document i belongs to case i and the count to
    // wait for is i + 1.
    receiver::Receiver& r = StartReceiver();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.framesAfterLoading);
        Boot();  // the first frame is the first of the ten loading frames
        // Boot has already run one frame, so TIME_LOAD_NB - 1 more finish the loading and the
        // remaining ones, 30 in the first case, are measured.
        rt->RunFrames(AnalyticsManager::TIME_LOAD_NB - 1 + c.framesAfterLoading);
        EXPECT_EQ(analytics->GetFpsAds(), 0);
        Minimise();
        ASSERT_TRUE(RunUntil([&] { return r.storedCount() == static_cast<int>(i + 1); }));
        const nlohmann::json s = Stored(r, i)["session"];
        EXPECT_EQ(s["time_no_ads"], c.timeNoAds);
        // The first case expects 60 here beside a time of 0, so the rate cannot be worked out from
        // the rounded time.
        EXPECT_EQ(s["fps_no_ads"], c.fpsNoAds);
        EXPECT_EQ(s["fps"], c.fps);
        EXPECT_EQ(s["fps_ads"], 0);
        EXPECT_EQ(s["time_ads"], 0);
        EXPECT_EQ(s["time_load"], 0);  // ten frames of 1/60 s
    }
}

TEST_F(SessionTest, CountersAddUpAndCustomEventsStayInTheirRange) {
    Boot();
    engine::LogCapture log;
    for (int i = 0; i < 3; ++i) analytics->AddEvent("banner_show", 1);
    analytics->AddCustomEvent(0, 2);
    // 63 is the last ID accepted; 64 and -1 are the nearest refused on either side.
    analytics->AddCustomEvent(63, 1);
    analytics->AddCustomEvent(64, 1);
    analytics->AddCustomEvent(-1, 1);
    analytics->InterstitialClick();
    // The whole map is compared, which also proves that the refused IDs left no counter behind.
    EXPECT_EQ(analytics->session().events,
              (std::map<std::string, int>{
                  {"banner_show", 3}, {"custom_event_0", 2}, {"custom_event_63", 1}, {"interstitial_click", 1}}));
    EXPECT_EQ(log.Count("[Analytics Manager] The custom event ID  you are trying to send is out of bounds. Please have "
                        "it between 0 and 63 included",
                        engine::LogLevel::Error),
              2);
}

// Needs no Boot, since it calls static functions only. The addresses and the mode outlive the
// test, which is why TearDown clears the override and loads the settings again.
TEST_F(SessionTest, AddressesFollowTheModeTheOverrideAndTheReservedHost) {
    RequestManager::URL_PROD = "https://games.douse.example/v";
    RequestManager::URL_DEV = "http://127.0.0.1:8765/v";
    // The base ends in "/v" and the version number is joined straight on to it, giving
    // "/v6/analytics/session".
    EXPECT_EQ(RequestManager::GetUrlEmptyStatic("analytics/session", false), "https://games.douse.example/v6/analytics/session");
    RequestManager::DEV_MODE = true;
    EXPECT_EQ(RequestManager::GetUrlEmptyStatic("analytics/session", false), "http://127.0.0.1:8765/v6/analytics/session");
    // The second argument picks the production address even in development mode; the override set
    // below wins over both.
    EXPECT_EQ(RequestManager::GetUrlEmptyStatic("analytics/session", true), "https://games.douse.example/v6/analytics/session");
    RequestManager::SetBaseUrlOverride("http://localhost:9/v");
    EXPECT_EQ(RequestManager::GetUrlEmptyStatic("analytics/session", true), "http://localhost:9/v6/analytics/session");

    // The last label of the host decides: "example" alone or after a dot is refused, in capitals
    // and with a user or port around it too, while games.example.com ends in "com" and passes.
    const std::pair<const char*, bool> postable[] = {
        {"https://games.douse.example/v6/analytics/session", false},
        {"https://user@GAMES.EXAMPLE:443/v6", false},
        {"http://example/v6", false},
        {"https://games.example.com/v6", true},
        {"http://127.0.0.1:8765/v6/analytics/session", true},
        {"http://[::1]:8765/v6", true},
    };
    for (auto& [uri, expected] : postable) EXPECT_EQ(RequestManager::IsPostable(uri), expected) << uri;
}

TEST_F(SessionTest, WithTheDefaultAddressNothingIsPostedOrKept) {
    Boot();
    EXPECT_EQ(RequestManager::URL_PROD, "https://games.douse.example/v");  // the shipped setting
    q->OnGameStarted(1);
    // The default host is one that IsPostable refuses. The session still ends, but it does not go
    // to the outbox to wait for a later start.
    Minimise();
    EXPECT_EQ(requests->pendingCount(), 0u);
    EXPECT_EQ(analytics->outbox().Count(), 0);
    EXPECT_FALSE(analytics->HasSession());
}

TEST_F(SessionTest, TheAdvertisingIdIsStoredAtStartSentWithTheSessionAndKeptOutOfTheLog) {
    // Request logging must be on, or finding no identifier in the log would prove nothing.
    config->activeLogs = QVLogCategories::GVRequests;
    receiver::Receiver& r = StartReceiver();
    Boot();
    EXPECT_EQ(q->dataManager->GetAdvertisingId(), engine::Device::kLimitedAdvertisingId);
    q->dataManager->SetAdvertisingId("3f2d9a1c-personal");
    engine::LogCapture log;
    Minimise();
    ASSERT_TRUE(RunUntil([&] { return r.storedCount() == 1; }));
    EXPECT_EQ(Stored(r, 0)["device_advertising_id"], "3f2d9a1c-personal");
    // This count and the next show that the request was logged with a placeholder, so the zero
    // after them means the identifier was replaced.
    EXPECT_EQ(log.Count("[Gearvane - Request][POST] http://127.0.0.1:"), 1);
    EXPECT_EQ(log.Count("\"device_advertising_id\":\"<advertising id>\""), 1);
    EXPECT_EQ(log.Count("3f2d9a1c-personal"), 0);
}

TEST_F(SessionTest, ASessionEndsAtMinimiseAndAtQuitAndANewOneBeginsOnReturn) {
    receiver::Receiver& r = StartReceiver();
    Boot();
    q->OnGameStarted(3);
    rt->RunFrames(60);
    q->OnGameFinished(true);
    // This game is still open at the minimise, so it is sent as "START" with the time played so
    // far: 30 frames make 500 ms, against 1000 ms for the 60 frames of the game before.
    q->OnGameStarted(4);
    rt->RunFrames(30);
    Minimise();
    Minimise();  // a second end finds no session
    ASSERT_TRUE(RunUntilPostsSettle());
    ASSERT_EQ(r.storedCount(), 1);
    EXPECT_EQ(r.postCount(), 1);
    nlohmann::json first = Stored(r, 0)["session"];
    EXPECT_EQ(first["nb_start"], 1);
    EXPECT_EQ(first["nb_win"], 1);
    ASSERT_EQ(first["games"].size(), 2u);
    EXPECT_EQ(first["games"][0]["status"], "WIN");
    EXPECT_EQ(first["games"][0]["playtime"], 1000);
    EXPECT_EQ(first["games"][1]["status"], "START");
    EXPECT_EQ(first["games"][1]["playtime"], 500);
    EXPECT_EQ(first["is_first"], true);

    Restore();
    EXPECT_TRUE(analytics->HasSession());
    EXPECT_FALSE(analytics->HasOpenGame());  // the new session starts without an open game
    q->OnGameFinished(false);                // the services manager's game; no record to close
    q->OnGameStarted(4);
    rt->RunFrames(12);
    rt->NotifyApplicationQuit();
    // The quit's bounded flush delivered it before returning.
    ASSERT_EQ(r.storedCount(), 2);
    nlohmann::json second = Stored(r, 1)["session"];
    EXPECT_NE(second["key"], first["key"]);
    // The loss reported after the restore had no open record in this session, so it is not
    // counted, nor does the earlier game appear in the list.
    EXPECT_EQ(second["nb_lose"], 0);
    ASSERT_EQ(second["games"].size(), 1u);
    // 12 frames of 1/60 s are 200 ms.
    EXPECT_EQ(second["games"][0]["playtime"], 200);
    EXPECT_EQ(analytics->outbox().Count(), 0);
}

}  // namespace
}  // namespace analyticstest
