// Content the game cannot play without: a copy of the shipped resources with one
// fault each.  A missing or broken required piece stops the start with its errors
// named once; a broken optional file is one error line and the game starts.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "app/Startup.h"
#include "platform/engine/DataFolder.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a missing log looks the same as one
// without errors; the exit status has to tell them apart.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Changes the first occurrence only. If the text is not there the assertion fails the test, so a
// resource that was reworded cannot pass as damaged; the assertion leaves this function, not the
// caller.
void Replace(const fs::path& file, const std::string& from, const std::string& to) {
    std::string text = ReadAll(file);
    auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " in " << file;
    text.replace(at, from.size(), to);
    std::ofstream(file) << text;
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    // The search resumes one character on, so overlapping matches count too: "aa" occurs twice in
    // "aaa".
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

struct Case {
    const char* name;
    std::function<void(const fs::path& root)> damage;
    bool starts;
    const char* error;  // a line the start must print exactly once (empty: no error at all)
};

class ContentTest : public ::testing::TestWithParam<Case> {};

TEST_P(ContentTest, StartsOnlyWithEverythingItNeeds) {
    const Case& c = GetParam();
    // The process id and case name keep simultaneous runs apart. An earlier run that stopped at an
    // assertion may have left its folder behind, hence the removal first.
    fs::path dir = fs::temp_directory_path() / ("douse_content_" + std::to_string(getpid()) + "_" + c.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(fs::path(DOUSE_SOURCE_DIR) / "Src" / "Resources", dir / "res", fs::copy_options::recursive);
    fs::create_directories(dir / "data");
    c.damage(dir / "res");
    // The resource root, data folder and random state are set process-wide, so each case starts
    // the game in a child process. Nothing leaks into the next case, and a crash becomes a signal
    // the parent can report.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        int code = 1;
        {
            engine::Log::SetConsoleLevel(static_cast<engine::LogLevel>(3));
            engine::Resources::SetRoot(dir / "res");
            engine::DataFolder::Set(dir / "data");
            engine::Random::InitState(1);
            // Declared outside the runtime's block so that it outlives the runtime and covers
            // start, ticks and teardown.
            engine::LogCapture log;
            {
                engine::Runtime rt;
                code = douse::StartGame(rt) ? 0 : 1;
                // A few frames run only after a successful start, so errors raised just after it
                // reach the log as well.
                for (int i = 0; i < 5 && code == 0; ++i) rt.Tick();
            }
            std::ofstream out(dir / "log.txt");
            for (auto& l : log.lines())
                if (l.level == engine::LogLevel::Error) out << l.message << "\n";
        }
        // _exit skips destructors and the test framework's exit work, which belong to the parent.
        // It flushes no streams either, so log.txt must already be closed by the end of the block
        // above.
        _exit(code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
    const std::string log = ReadAll(dir / "log.txt");
    EXPECT_EQ(WEXITSTATUS(status) == 0, c.starts) << log;
    // An empty expectation forbids every error line, while a given one must appear exactly once
    // and leaves room for other errors.
    if (std::string(c.error).empty()) {
        EXPECT_EQ(log, "");
    } else {
        EXPECT_EQ(Count(log, c.error), 1) << log;
    }
    if (!c.starts) {
        EXPECT_EQ(Count(log, "[startup]"), 1) << log;
    }
    fs::remove_all(dir);
}

// Errors are matched as substrings, so a row may leave out the start of the line, as
// "._levelCount" does. The numbers fail at different stages: 1e999 does not fit a double and the
// file is refused as JSON, while 1e9 and 1e308 parse but lie outside their field's range.
const Case kCases[] = {
    {"Intact", [](const fs::path&) {}, true, ""},
    {"MissingRig", [](const fs::path& r) { fs::remove(r / "Player/PlayerRig.json"); }, false,
     "Scenes/Game.json: $.objects[0].template: expected the path of an existing template, got \"Player/PlayerRig\""},
    {"MissingCandle", [](const fs::path& r) { fs::remove(r / "Enemies/Candle.json"); }, false,
     "Maps/Playable/Level1.json: $.children[0].children[0].children[1].template: expected the path of an existing template, "
     "got \"Enemies/Candle\""},
    {"MissingServices", [](const fs::path& r) { fs::remove(r / "QVManager.json"); }, false,
     "no template \"QVManager\""},
    {"SceneNumberOverflow", [](const fs::path& r) { Replace(r / "Scenes/Game.json", "\"_levelCount\": 5", "\"_levelCount\": 1e999"); },
     false, "Scenes/Game.json: $: expected valid JSON"},
    {"CountOutOfRange", [](const fs::path& r) { Replace(r / "Scenes/Game.json", "\"_levelCount\": 5", "\"_levelCount\": 1e9"); },
     false, "._levelCount: expected a number from 1 to 100"},
    {"AdSettingsNumberOverflow", [](const fs::path& r) { std::ofstream(r / "AdMediationSettings.json") << R"({"initDelay": 1e999})"; },
     true, "AdMediationSettings.json: $: expected valid JSON"},
    {"ConfigIntegerOutOfRange", [](const fs::path& r) { Replace(r / "QVConfigData.json", "\"ABVersion\": 1", "\"ABVersion\": 1e308"); },
     true, "ABVersion: expected a whole number from 0 to 4294967295"},
};

// The case name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Faults, ContentTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
