// The log file rotates: a long run keeps a few files of bounded size; debug lines stay
// out of the console and the file unless asked for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/engine/Log.h"
#include "tests/engine/prefs_test_support.h"

namespace fs = std::filesystem;

// Writes real log files into a temporary folder and reads back what is there: first how many files
// rotation keeps and how large they grow, then which levels reach the console, the file and a
// LogCapture. Levels and the open file belong to Log as a whole, so each test closes its file and
// sets the levels back to Info.
TEST(LogFile, RotatesIntoAFewFilesOfBoundedSize) {
    testsupport::TempDir dir;
    const fs::path log = dir.path() / "douse.log";
    // Keeps the 6000 Info lines off the console; the file still gets them.
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    const std::string line(1000, 'x');
    for (int run = 0; run < 2; ++run) {  // a second run appends, then rotates too
        engine::Log::OpenFile(log.string());
        // Some 3 MB a run, so about 6 MB in all, more than four files of 1 MiB can hold: the
        // oldest lines have to be dropped.
        for (int i = 0; i < 3000; ++i) engine::Log::Info(line);
        engine::Log::CloseFile();
    }
    engine::Log::SetConsoleLevel(engine::LogLevel::Info);
    int files = 0;
    uintmax_t total = 0;
    for (auto& e : fs::directory_iterator(dir.path())) {
        ++files;
        total += e.file_size();
        // The 2000 bytes above 1 MiB leave room for a last line of 1000 characters and its prefix.
        EXPECT_LE(e.file_size(), (1u << 20) + 2000) << e.path();
    }
    EXPECT_EQ(files, 4);  // douse.log and .1 to .3
    EXPECT_TRUE(fs::exists(dir.path() / "douse.log.3"));
    EXPECT_FALSE(fs::exists(dir.path() / "douse.log.4"));
    EXPECT_LE(total, 4u * ((1u << 20) + 2000));
}

TEST(LogFile, DebugLinesReachSinksAlwaysAndTheConsoleAndFileOnlyWhenAskedFor) {
    testsupport::TempDir dir;
    const fs::path log = dir.path() / "douse.log";
    for (bool verbose : {false, true}) {
        SCOPED_TRACE(verbose ? "verbose" : "default");
        engine::Log::SetConsoleLevel(verbose ? engine::LogLevel::Debug : engine::LogLevel::Info);
        engine::Log::SetFileLevel(verbose ? engine::LogLevel::Debug : engine::LogLevel::Info);
        // Opening appends, so lines left from the first pass would otherwise be found again in the
        // second.
        fs::remove(log);
        engine::Log::OpenFile(log.string());
        engine::LogCapture capture;
        testing::internal::CaptureStderr();
        engine::Log::Debug("[test] a throw");
        engine::Log::Info("[test] a screenshot");
        const std::string console = testing::internal::GetCapturedStderr();
        // Closed before reading, so that no line is still waiting in a buffer.
        engine::Log::CloseFile();
        std::ifstream in(log);
        const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(capture.Count("[test] a throw", engine::LogLevel::Debug), 1);
        // Comparing with verbose serves both passes: the line must be missing by default and
        // present when asked for.
        EXPECT_EQ(console.find("debug: [test] a throw") != std::string::npos, verbose) << console;
        EXPECT_EQ(file.find("debug: [test] a throw") != std::string::npos, verbose) << file;
        EXPECT_NE(console.find("info: [test] a screenshot"), std::string::npos);
        EXPECT_NE(file.find("info: [test] a screenshot"), std::string::npos);
    }
    engine::Log::SetConsoleLevel(engine::LogLevel::Info);
    engine::Log::SetFileLevel(engine::LogLevel::Info);
}
