// The executable on a data folder already in use: one line, a distinct status, and
// the folder's store and log untouched.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/engine/InstanceLock.h"

namespace fs = std::filesystem;

TEST(SecondInstance, IsRefusedInOneLineWithStatusThree) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("douse_second_" + std::to_string(getpid()));
    fs::create_directories(dir);
    engine::InstanceLock first;
    std::string error;
    // The test process holds the lock itself, so the program started below is the second instance.
    ASSERT_TRUE(first.Acquire(dir, error)) << error;
    std::string cmd = std::string(DOUSE_BINARY) + " --headless --autoplay 2 --data-dir " + dir.string() + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    std::array<char, 256> buf;
    while (fgets(buf.data(), buf.size(), p)) out += buf.data();
    // pclose waits for the child and returns a wait status, which must be decoded before comparing
    // it with 3.
    int status = pclose(p);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_NE(out.find("is in use by another douse (process " + std::to_string(getpid()) + ")"), std::string::npos) << out;
    // Neither file may appear, so the refusal has to come before the store or log is created.
    EXPECT_FALSE(fs::exists(dir / "prefs.sqlite3"));
    EXPECT_FALSE(fs::exists(dir / "douse.log"));
    first.Release();
    fs::remove_all(dir);
}
