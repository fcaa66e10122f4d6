// The log file rotates: a long run keeps a few files of bounded size.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/engine/Log.h"
#include "tests/engine/prefs_test_support.h"

namespace fs = std::filesystem;

TEST(LogFile, RotatesIntoAFewFilesOfBoundedSize) {
    testsupport::TempDir dir;
    const fs::path log = dir.path() / "douse.log";
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    const std::string line(1000, 'x');
    for (int run = 0; run < 2; ++run) {  // a second run appends, then rotates too
        engine::Log::OpenFile(log.string());
        for (int i = 0; i < 3000; ++i) engine::Log::Info(line);
        engine::Log::CloseFile();
    }
    engine::Log::SetConsoleLevel(engine::LogLevel::Info);
    int files = 0;
    uintmax_t total = 0;
    for (auto& e : fs::directory_iterator(dir.path())) {
        ++files;
        total += e.file_size();
        EXPECT_LE(e.file_size(), (1u << 20) + 2000) << e.path();
    }
    EXPECT_EQ(files, 4);  // douse.log and .1 to .3
    EXPECT_TRUE(fs::exists(dir.path() / "douse.log.3"));
    EXPECT_FALSE(fs::exists(dir.path() / "douse.log.4"));
    EXPECT_LE(total, 4u * ((1u << 20) + 2000));
}
