// Level 1 played by the bot from a fresh store with all three slots holding one weapon
// kind, for every kind.  Each kind runs in a child process of its own (a fresh runtime
// and data folder), a few at a time; the test names every kind that cannot win.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Autoplay.h"
#include "app/Startup.h"
#include "game/player/WaterProjectionType.h"
#include "platform/engine/DataFolder.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"

namespace douse {
namespace {

namespace fs = std::filesystem;

constexpr double kLevelTimeout = 60;  // game seconds

[[noreturn]] void PlayLevelOneWith(const fs::path& folder, WaterProjectionType kind) {
    int code = 90;
    {
        engine::DataFolder::Set(folder);
        engine::Prefs::Open(folder / engine::Prefs::kFileName);
        // The stored slots, as the customize menu keeps them (keys carry the digit 1), with
        // every weapon unlocked: the start-up restore puts the kind in slot 2, the one
        // selected in play, and leaves the other two slots empty.
        for (const char* slot : {"SLOT11", "SLOT21", "SLOT31"}) engine::Prefs::SetInt(slot, static_cast<int>(kind));
        engine::Prefs::SetInt("UNLOCKLEVEL1", 100);
        engine::Random::InitState(11);
        engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
        engine::Runtime rt;
        if (StartGame(rt)) {
            AutoplayOptions options;
            options.levels = 1;
            options.levelTimeout = kLevelTimeout;
            options.seed = 11;
            options.reportFile = (folder / "report.json").string();
            code = RunAutoplay(rt, options) == 0 ? 0 : 92;
        } else {
            code = 91;
        }
        engine::Prefs::Close();
    }
    std::fflush(stdout);
    _exit(code);
}

constexpr size_t kAtOnce = 4;  // children running side by side

struct Outcome {
    int code = -1;
    std::string result = "no report";
    std::string equipped;  // the kind the report shows in the selected slot
    double seconds = 0;
    int throws = 0;
};

Outcome ReadOutcome(const fs::path& folder, int code) {
    Outcome o;
    o.code = code;
    std::ifstream in(folder / "report.json");
    if (!in) return o;
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.contains("levels") || j["levels"].empty()) return o;
    const nlohmann::json& level = j["levels"][0];
    o.result = level.value("result", o.result);
    o.seconds = level.value("game_seconds", 0.0);
    o.throws = level.value("throws", 0);
    if (level.contains("weapons") && level["weapons"].size() == 3) o.equipped = level["weapons"][1].get<std::string>();
    return o;
}

TEST(WeaponKinds, EveryKindAloneWinsLevelOne) {
    std::vector<WaterProjectionType> kinds;
    for (int k = 1; k < kWaterProjectionTypeCount; ++k) kinds.push_back(static_cast<WaterProjectionType>(k));
    ASSERT_EQ(kinds.size(), 16u);
    const fs::path root = fs::temp_directory_path() / ("douse_kinds_" + std::to_string(::getpid()));
    std::map<pid_t, WaterProjectionType> running;
    std::map<WaterProjectionType, Outcome> outcomes;
    auto reapOne = [&] {
        int status = 0;
        pid_t done = waitpid(-1, &status, 0);
        if (done <= 0) return false;
        if (auto it = running.find(done); it != running.end()) {
            int code = WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
            outcomes[it->second] = ReadOutcome(root / ToString(it->second), code);
            running.erase(it);
        }
        return true;
    };
    for (WaterProjectionType kind : kinds) {
        while (running.size() >= kAtOnce) ASSERT_TRUE(reapOne());
        const fs::path folder = root / ToString(kind);
        fs::remove_all(folder);
        fs::create_directories(folder);
        pid_t pid = fork();
        if (pid == 0) PlayLevelOneWith(folder, kind);
        ASSERT_GT(pid, 0);
        running[pid] = kind;
    }
    while (!running.empty()) ASSERT_TRUE(reapOne());
    for (WaterProjectionType kind : kinds) {
        const Outcome& o = outcomes[kind];
        SCOPED_TRACE(std::string(ToString(kind)) + ": " + o.result + " after " + std::to_string(o.seconds) + " s, " +
                     std::to_string(o.throws) + " throws");
        EXPECT_EQ(o.code, 0) << "the child's exit code";
        EXPECT_EQ(o.equipped, ToString(kind)) << "the kind in play";
        EXPECT_EQ(o.result, "win");
    }
    fs::remove_all(root);
}

}  // namespace
}  // namespace douse
