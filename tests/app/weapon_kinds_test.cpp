// Level 1 played by the bot from a fresh store with all three slots holding one weapon
// kind, for each of the thrown creature kinds.  Each kind runs in a child process of its
// own (a fresh runtime and data folder), all at once; the test names every kind that
// cannot win.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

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

TEST(WeaponKinds, EachCreatureKindAloneWinsLevelOne) {
    const WaterProjectionType kinds[] = {WaterProjectionType::FISH,    WaterProjectionType::MAELSTROM,
                                         WaterProjectionType::MISSILE, WaterProjectionType::NARWHAL,
                                         WaterProjectionType::TSUNAMI, WaterProjectionType::TORNADO,
                                         WaterProjectionType::WHALE};
    const fs::path root = fs::temp_directory_path() / ("douse_kinds_" + std::to_string(::getpid()));
    std::map<pid_t, WaterProjectionType> running;
    for (WaterProjectionType kind : kinds) {
        const fs::path folder = root / ToString(kind);
        fs::remove_all(folder);
        fs::create_directories(folder);
        pid_t pid = fork();
        if (pid == 0) PlayLevelOneWith(folder, kind);
        ASSERT_GT(pid, 0);
        running[pid] = kind;
    }
    std::map<WaterProjectionType, int> codes;
    while (!running.empty()) {
        int status = 0;
        pid_t done = waitpid(-1, &status, 0);
        ASSERT_GT(done, 0);
        if (auto it = running.find(done); it != running.end()) {
            codes[it->second] = WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
            running.erase(it);
        }
    }
    for (WaterProjectionType kind : kinds) {
        std::string result = "no report";
        double seconds = 0;
        int throws = 0;
        if (std::ifstream in(root / ToString(kind) / "report.json"); in) {
            nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
            if (!j.is_discarded() && j.contains("levels") && !j["levels"].empty()) {
                result = j["levels"][0].value("result", result);
                seconds = j["levels"][0].value("game_seconds", 0.0);
                throws = j["levels"][0].value("throws", 0);
            }
        }
        EXPECT_EQ(codes[kind], 0) << ToString(kind) << ": the child exited " << codes[kind];
        EXPECT_EQ(result, "win") << ToString(kind) << ": " << result << " after " << seconds << " s";
        EXPECT_GT(throws, 0) << ToString(kind);
    }
    fs::remove_all(root);
}

}  // namespace
}  // namespace douse
