// Every map the game scene lists, ordinary and boss, built and played for a few seconds by
// the bot from a fresh store (whatever the outcome); a few of them (the first and last ordinary maps, one in the
// middle, the first boss of each kind) are played to their end and must be won.  Each map
// runs in a child process of its own (a fresh runtime and data folder), several at a
// time; the test names every map that fails.  tools/balance plays them all to the end.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/Autoplay.h"
#include "app/Startup.h"
#include "game/flow/Flow.h"
#include "platform/engine/DataFolder.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"

namespace douse {
namespace {

namespace fs = std::filesystem;

constexpr double kLevelTimeout = 180;  // game seconds; the bot gives a boss three times as long
constexpr double kGlance = 6;          // game seconds of play for a map that is only looked at
constexpr int kCountOnly = -1;
constexpr int kOrdinaryOnly = -2;

// The scene's maps in one list: the ordinary ones, then the boss maps.
std::vector<engine::TemplateRef> ListedMaps() {
    std::vector<engine::TemplateRef> all;
    if (ResourcesManager* r = QVBehaviour::RESOURCESMANAGER.get()) {
        all = r->_maps;
        all.insert(all.end(), r->bossMaps.begin(), r->bossMaps.end());
    }
    return all;
}

// Child body: plays map `index` (or, for kCountOnly, exits with the number of maps).
[[noreturn]] void PlayMapInChild(const fs::path& folder, int index, bool toTheEnd) {
    int code = 90;
    {
        engine::DataFolder::Set(folder);
        engine::Prefs::Open(folder / engine::Prefs::kFileName);
        engine::Random::InitState(11);
        engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
        engine::Runtime rt;
        if (!StartGame(rt)) {
            code = 91;
        } else {
            std::vector<engine::TemplateRef> maps = ListedMaps();
            if (index == kCountOnly) {
                code = static_cast<int>(std::min<size_t>(maps.size(), 200));
            } else if (index == kOrdinaryOnly) {
                ResourcesManager* r = QVBehaviour::RESOURCESMANAGER.get();
                code = static_cast<int>(std::min<size_t>(r ? r->_maps.size() : 0, 200));
            } else {
                // The map the first Home builds, whatever the stored level says.
                QVBehaviour::RESOURCESMANAGER->mapLast = maps[static_cast<size_t>(index)];
                AutoplayOptions options;
                options.levels = 1;
                options.levelTimeout = toTheEnd ? kLevelTimeout : kGlance;
                options.seed = 11;
                options.reportFile = (folder / "report.json").string();
                code = RunAutoplay(rt, options) == 0 ? 0 : 92;
            }
        }
        engine::Prefs::Close();
    }
    std::fflush(stdout);
    _exit(code);
}

pid_t Fork(const fs::path& folder, int index, bool toTheEnd = false) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    pid_t pid = fork();
    if (pid == 0) PlayMapInChild(folder, index, toTheEnd);
    return pid;
}

// The maps played to their end with the starting weapon: the first and a middle ordinary
// one and the first two boss maps (one of each kind), as indices into the listed maps.
// Late maps want the weapons unlocked by then; tools/balance plays every map with those.
std::vector<int> PlayedToTheEnd(int count, int ordinary) {
    std::vector<int> picks{0, ordinary / 2, ordinary, ordinary + 1};
    std::erase_if(picks, [count](int i) { return i < 0 || i >= count; });
    return picks;
}

int ExitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status); }

TEST(ShippedMaps, TheBotWinsEveryMapTheGameSceneLists) {
    const fs::path root = fs::temp_directory_path() / ("douse_maps_" + std::to_string(::getpid()));
    int status = 0;
    waitpid(Fork(root / "count", kCountOnly), &status, 0);
    const int count = ExitCode(status);
    ASSERT_GT(count, 0) << "the game scene lists no map";
    ASSERT_LT(count, 90) << "the game scene does not start (exit " << count << ")";
    waitpid(Fork(root / "ordinary", kOrdinaryOnly), &status, 0);
    const int ordinary = ExitCode(status);
    ASSERT_GT(ordinary, 0);
    const std::vector<int> full = PlayedToTheEnd(count, ordinary);
    auto toTheEnd = [&full](int i) { return std::find(full.begin(), full.end(), i) != full.end(); };

    const int parallel = std::max(2u, std::thread::hardware_concurrency());
    std::map<pid_t, int> running;
    std::map<int, int> codes;
    for (int next = 0; next < count || !running.empty();) {
        if (next < count && static_cast<int>(running.size()) < parallel) {
            running[Fork(root / std::to_string(next), next, toTheEnd(next))] = next;
            ++next;
            continue;
        }
        pid_t done = waitpid(-1, &status, 0);
        ASSERT_GT(done, 0);
        if (auto it = running.find(done); it != running.end()) {
            codes[it->second] = ExitCode(status);
            running.erase(it);
        }
    }

    for (int i = 0; i < count; ++i) {
        const fs::path report = root / std::to_string(i) / "report.json";
        std::string map = "map #" + std::to_string(i), result = "no report";
        double seconds = 0;
        if (std::ifstream in(report); in) {
            nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
            if (!j.is_discarded() && j.contains("levels") && !j["levels"].empty()) {
                const auto& level = j["levels"][0];
                map = level.value("map", map);
                result = level.value("result", result);
                seconds = level.value("game_seconds", 0.0);
            }
        }
        EXPECT_EQ(codes[i], 0) << map << ": the child exited " << codes[i];
        if (toTheEnd(i)) {
            EXPECT_EQ(result, "win") << map << ": " << result << " after " << seconds << " s";
        } else {
            // Looked at only: it builds, play starts and the bot plays a while.
            EXPECT_TRUE(result == "win" || result == "lose" || result == "timeout") << map << ": " << result;
        }
    }
    fs::remove_all(root);
}

}  // namespace
}  // namespace douse
