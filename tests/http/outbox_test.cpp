/*
 * Exercises a file-backed store of unsent posts: entries are added, handed out when due, then
 * removed or marked failed, which puts them off for a growing time. Pruning limits their age and
 * number. Each box reads the time through a callback on the fixture's own clock, so tests move
 * through hours and days without waiting.
 */
#include <filesystem>

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/engine/Log.h"
#include "platform/http/Outbox.h"

namespace {

namespace fs = std::filesystem;

class OutboxTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep parallel runs out of each other's files.
        dir = fs::temp_directory_path() / ("douse_outbox_" + std::to_string(::getpid()) + "_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
    int64_t now = 1'900'000'000;  // Unix seconds
};

TEST_F(OutboxTest, EntriesSurviveReopeningAndComeBackOldestFirst) {
    {
        http::Outbox box([this] { return now; });
        ASSERT_TRUE(box.Open(dir / "outbox.sqlite3"));
        box.Add("first");
        box.Add("second");
        // Closed without any shutdown step, as a killed process leaves it.
    }
    http::Outbox box([this] { return now; });
    ASSERT_TRUE(box.Open(dir / "outbox.sqlite3"));
    // Both entries were added at the same clock time, so the time alone cannot give their order.
    auto due = box.Due();
    ASSERT_EQ(due.size(), 2u);
    EXPECT_EQ(due[0].body, "first");
    EXPECT_EQ(due[1].body, "second");
    box.Remove(due[0].id);
    EXPECT_EQ(box.Count(), 1);
}

TEST_F(OutboxTest, AFailedEntryWaitsLongerAfterEachFailure) {
    http::Outbox box([this] { return now; });
    box.Open(dir / "outbox.sqlite3");
    int64_t id = box.Add("doc");
    // The wait doubles from 30 s. The eighth would be 3840 and is capped at 3600.
    const int64_t expectedWaits[] = {30, 60, 120, 240, 480, 960, 1920, 3600, 3600};
    for (int64_t wait : expectedWaits) {
        box.MarkFailed(id);
        EXPECT_TRUE(box.Due().empty());
        EXPECT_EQ(box.Due(true).size(), 1u);
        EXPECT_EQ(box.NextDue(), now + wait);
        // Stops one second short of the due time; the next second reaches it exactly, and that
        // already counts as due.
        now += wait - 1;
        EXPECT_TRUE(box.Due().empty());
        now += 1;
        ASSERT_EQ(box.Due().size(), 1u);
    }
}

TEST_F(OutboxTest, PruningDropsTheTooOldAndTheOldestBeyondTheCountAndSaysSo) {
    http::Outbox box([this] { return now; });
    box.Open(dir / "outbox.sqlite3");
    box.Add("ancient");
    now += http::Outbox::kMaxAgeSeconds + 1;
    // With a limit of 50 this adds doc0 to doc51. Pruning drops "ancient" for its age, then doc0
    // and doc1 for the count, 3 in all.
    for (int i = 0; i < http::Outbox::kMaxCount + 2; ++i) box.Add("doc" + std::to_string(i));
    engine::LogCapture log;
    EXPECT_EQ(box.Prune(), 3);
    EXPECT_EQ(log.Count("dropped 1 unsent post(s) older than 7 days", engine::LogLevel::Warning), 1);
    EXPECT_EQ(log.Count("dropped the 2 oldest unsent post(s) beyond 50", engine::LogLevel::Warning), 1);
    auto due = box.Due();
    ASSERT_EQ(due.size(), static_cast<size_t>(http::Outbox::kMaxCount));
    EXPECT_EQ(due.front().body, "doc2");
    EXPECT_EQ(box.Prune(), 0);
}

TEST_F(OutboxTest, AnUnwritableFileFallsBackToMemoryWithOneError) {
    engine::LogCapture log;
    http::Outbox box([this] { return now; });
    // SQLite creates a missing file but not a missing folder, so opening fails. The box still
    // takes entries afterwards.
    EXPECT_FALSE(box.Open(dir / "missing-folder" / "outbox.sqlite3"));
    EXPECT_EQ(log.Count("kept for this run only", engine::LogLevel::Error), 1);
    box.Add("doc");
    EXPECT_EQ(box.Count(), 1);
}

}  // namespace
