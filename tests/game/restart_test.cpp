// Progress across real process restarts: each run is a forked child with its own runtime
// and the same data folder, so only what reached the preferences file survives.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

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
using States = Game::States;

// Runs body in a child process against the data folder; its return value is the exit code.
int RunProcess(const fs::path& folder, const std::function<int(engine::Runtime&, engine::LogCapture&)>& body) {
    pid_t pid = fork();
    if (pid == 0) {
        int code = 90;
        {
            engine::DataFolder::Set(folder);
            engine::Prefs::Open(folder / engine::Prefs::kFileName);
            engine::Random::InitState(7);
            engine::LogCapture log;
            engine::Runtime rt;
            // A scene of steps without creatures: every level is won by landing on its steps.
            if (!StartGame(rt, "Scenes/FlowTest")) {
                code = 91;
            } else {
                rt.Tick();  // Home
                code = body(rt, log);
            }
            engine::Prefs::Close();
        }
        _exit(code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

bool PlayToWin(engine::Runtime& rt) {
    Game* game = QVBehaviour::GAME.get();
    game->SetState(States::Playing);
    for (int i = 0; i < 6000 && game->state() == States::Playing; ++i) rt.Tick();
    return game->state() == States::Win;
}

int CountLines(const fs::path& file, const std::string& text) {
    std::ifstream in(file);
    int n = 0;
    for (std::string line; std::getline(in, line);)
        if (line.find(text) != std::string::npos) ++n;
    return n;
}

TEST(RestartTest, WonLevelsAndBossLevelsSurviveARestart) {
    fs::path folder = fs::temp_directory_path() / ("douse_restart_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);

    // First run: a fresh install wins levels 1 to 5 over their empty steps.
    int first = RunProcess(folder, [](engine::Runtime& rt, engine::LogCapture& log) {
        if (log.Count("Level : 1 | Boss : 0") != 1) return 1;
        for (int level = 1; level <= 5; ++level) {
            if (QVBehaviour::DATAMANAGER->GetLevel() != level) return 10 + level;
            if (!PlayToWin(rt)) return 20 + level;
            QVBehaviour::GAME->SetState(States::Home);
            rt.Tick();
        }
        return 0;
    });
    ASSERT_EQ(first, 0);
    engine::Prefs::Open(folder / engine::Prefs::kFileName);
    EXPECT_EQ(engine::Prefs::GetInt("LEVEL1", 0), 6);
    EXPECT_EQ(engine::Prefs::GetInt("BOSSLEVEL1", -1), -1);  // no boss level won yet
    engine::Prefs::Close();

    // Second run: level 6 is a boss level; its boss's death wins it.
    int second = RunProcess(folder, [](engine::Runtime& rt, engine::LogCapture& log) {
        if (log.Count("Level : 6 | Boss : 0") != 1) return 1;
        Game* game = QVBehaviour::GAME.get();
        if (!game->map || !game->map->isBoss) return 2;
        game->SetState(States::Playing);
        rt.RunFrames(10);
        game->Win();  // what the boss does at the end of its death animation
        return game->state() == States::Win ? 0 : 3;
    });
    ASSERT_EQ(second, 0);

    engine::Prefs::Open(folder / engine::Prefs::kFileName);
    EXPECT_EQ(engine::Prefs::GetInt("LEVEL1", 0), 7);
    EXPECT_EQ(engine::Prefs::GetInt("BOSSLEVEL1", 0), 1);
    EXPECT_EQ(engine::Prefs::GetInt("QV_PLAYER_LAUNCH_COUNT1", 0), 2);
    EXPECT_EQ(engine::Prefs::GetInt("QV_PLAYER_GAME_COUNT1", 0), 6);
    engine::Prefs::Close();

    // Every event the game sent is in the data folder, milestones once.
    EXPECT_EQ(CountLines(folder / "sdk_analytics.jsonl", "\"qv_level_finished\""), 6);
    EXPECT_EQ(CountLines(folder / "sdk_analytics.jsonl", "\"qv_3_level_reached\""), 1);
    EXPECT_EQ(CountLines(folder / "sdk_attribution.jsonl", "\"5_level_reached\""), 1);
    fs::remove_all(folder);
}

}  // namespace
}  // namespace douse
