// Delivery: a session survives a failing service, a kill and a quit, reaches the service
// once, and no frame waits on the network meanwhile.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <httplib.h>

#include "tests/services_analytics/AnalyticsFixture.h"

namespace analyticstest {
namespace {

using receiver::FailMode;

class DeliveryTest : public AnalyticsFixture {
protected:
    // Moves the outbox's clock on, as if seconds had passed since the failures.
    void AdvanceOutboxClock(int64_t seconds) {
        int64_t now = analytics->outbox().Now() + seconds;
        analytics->outbox().SetClock([now] { return now; });
    }
};

TEST_F(DeliveryTest, AFailingServiceKeepsTheSessionUntilItCanBeSentAndNoFrameWaits) {
    config->activeLogs = QVLogCategories::GVRequests;
    const std::pair<const char*, FailMode> modes[] = {
        {"slow", FailMode::Slow}, {"down", FailMode::Down}, {"500", FailMode::Error500}, {"garbage", FailMode::Garbage}};
    for (auto& [name, mode] : modes) {
        SCOPED_TRACE(name);
        receivers.clear();
        receiver::Receiver& bad = StartReceiver(mode);
        Boot();
        q->OnGameStarted(2);
        rt->RunFrames(20);
        engine::LogCapture log;
        longestFrame = 0;
        Minimise();
        ASSERT_TRUE(RunUntilPostsSettle());
        EXPECT_GE(bad.postCount(), 1);
        // Generous: a frame that waited on the network would take the whole time-out (1 s).
        EXPECT_LT(longestFrame, 0.25);
        EXPECT_EQ(log.Count("[Gearvane - Request][POST][ERROR] http://127.0.0.1:" + std::to_string(bad.port()) +
                            "/v6/analytics/session "),
                  1);
        ASSERT_EQ(analytics->outbox().Count(), 1);
        EXPECT_EQ(analytics->outbox().Due().size(), 0u);  // waiting out its back-off

        // The service comes back: the return to the foreground does not hammer it, the
        // end of the back-off sends the session, once.
        receiver::Receiver& good = StartReceiver();
        Restore();
        rt->RunFrames(400);
        EXPECT_EQ(good.postCount(), 0);
        AdvanceOutboxClock(31);
        ASSERT_TRUE(RunUntil([&] { return good.storedCount() == 1 && requests->pendingCount() == 0; }));
        EXPECT_EQ(Stored(good, 0)["session"]["games"][0]["level"], 2);
        EXPECT_EQ(analytics->outbox().Count(), 0);
        rt->RunFrames(400);
        EXPECT_EQ(good.postCount(), 1);
        rt.reset();
        engine::Prefs::Close();
        fs::remove(folder / http::Outbox::kFileName);
    }
}

TEST_F(DeliveryTest, AStartSendsEvenWhatIsWaitingOutItsBackOff) {
    StartReceiver(FailMode::Error500);
    Boot();
    Minimise();
    ASSERT_TRUE(RunUntilPostsSettle());
    ASSERT_EQ(analytics->outbox().Due().size(), 0u);
    rt.reset();

    receiver::Receiver& good = StartReceiver();
    Boot();
    ASSERT_TRUE(RunUntil([&] { return good.storedCount() == 1 && requests->pendingCount() == 0; }));
    EXPECT_EQ(analytics->outbox().Count(), 0);
}

TEST_F(DeliveryTest, AtQuitTheLastPostGetsABoundedFlushAndWhatDoesNotFinishStays) {
    totalTimeoutMs = 15000;
    receiver::Receiver& slow = StartReceiver(FailMode::Slow);
    Boot();
    q->OnGameStarted(5);
    auto t0 = WallClock::now();
    rt->NotifyApplicationQuit();
    double waited = std::chrono::duration<double>(WallClock::now() - t0).count();
    EXPECT_GE(waited, AnalyticsManager::kQuitFlushSeconds - 0.1);
    EXPECT_LT(waited, AnalyticsManager::kQuitFlushSeconds + 1.5);
    EXPECT_EQ(slow.postCount(), 1);
    rt.reset();
    engine::Prefs::Close();

    // The next start sends it.
    receiver::Receiver& good = StartReceiver();
    Boot();
    ASSERT_TRUE(RunUntil([&] { return good.storedCount() == 1; }));
    EXPECT_EQ(Stored(good, 0)["session"]["games"][0]["level"], 5);
    ASSERT_TRUE(RunUntilPostsSettle());
    EXPECT_EQ(analytics->outbox().Count(), 0);
}

TEST_F(DeliveryTest, ASessionEndedJustBeforeAKillIsSentAtTheNextStart) {
    // The killed run: its post is queued but never leaves, as when the process dies at once.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RequestManager::SetBaseUrlOverride("http://127.0.0.1:9/v");
        Boot();
        q->OnGameStarted(7);
        rt->RunFrames(6);
        Minimise();
        raise(SIGKILL);
        _exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    receiver::Receiver& good = StartReceiver();
    Boot();
    ASSERT_TRUE(RunUntil([&] { return good.storedCount() == 1 && requests->pendingCount() == 0; }));
    nlohmann::json s = Stored(good, 0)["session"];
    EXPECT_EQ(s["games"][0]["level"], 7);
    EXPECT_EQ(s["games"][0]["playtime"], 100);
    EXPECT_EQ(analytics->outbox().Count(), 0);
}

TEST_F(DeliveryTest, ADocumentTheServiceRefusesIsDroppedWithAnError) {
    httplib::Server refusing;
    refusing.Post(R"(/v6/analytics/session)", [](const httplib::Request&, httplib::Response& res) {
        res.status = 400;
        res.set_content(R"({"error":"$.session: bad"})", "application/json");
    });
    refusing.set_keep_alive_max_count(1);
    int port = refusing.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { refusing.listen_after_bind(); });
    RequestManager::SetBaseUrlOverride("http://127.0.0.1:" + std::to_string(port) + "/v");
    Boot();
    engine::LogCapture log;
    Minimise();
    EXPECT_TRUE(RunUntilPostsSettle());
    EXPECT_EQ(log.Count("the games service refused a session (HTTP 400: {\"error\":\"$.session: bad\"}); it is dropped",
                        engine::LogLevel::Error),
              1);
    EXPECT_EQ(analytics->outbox().Count(), 0);
    refusing.stop();
    serving.join();
}

}  // namespace
}  // namespace analyticstest
