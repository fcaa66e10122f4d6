// One game per data folder: a second holder is refused at once, naming the first, and
// a holder killed with SIGKILL leaves the folder free.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "platform/engine/InstanceLock.h"
#include "tests/engine/prefs_test_support.h"

using engine::InstanceLock;

// Takes the lock on a temporary folder twice and checks who gets it, first with two holders in one
// process and then with a forked child as the holder. In both cases the refusal must carry the
// process id of the one that holds the folder.
TEST(InstanceLock, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
    testsupport::TempDir dir;
    InstanceLock first, second;
    std::string error;
    ASSERT_TRUE(first.Acquire(dir.path(), error));
    EXPECT_TRUE(error.empty());
    EXPECT_FALSE(second.Acquire(dir.path(), error));
    EXPECT_FALSE(second.held());
    EXPECT_NE(error.find("is in use by another douse (process " + std::to_string(getpid()) + ")"), std::string::npos)
        << error;
    first.Release();
    EXPECT_TRUE(second.Acquire(dir.path(), error));
}

TEST(InstanceLock, AHolderKilledWithSigkillLeavesTheFolderFree) {
    testsupport::TempDir dir;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        InstanceLock lock;
        std::string error;
        char ok = lock.Acquire(dir.path(), error) ? 'y' : 'n';
        (void)!write(ready[1], &ok, 1);
        pause();
        _exit(0);
    }
    char ok = 0;
    // This read blocks until the child has tried its Acquire; without it the parent could reach
    // the folder first and the refusal below would not happen.
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');
    InstanceLock lock;
    std::string error;
    EXPECT_FALSE(lock.Acquire(dir.path(), error));
    EXPECT_NE(error.find("(process " + std::to_string(child) + ")"), std::string::npos) << error;
    kill(child, SIGKILL);
    // kill only sends the signal. Waiting for the child makes sure it has ended, with its
    // descriptors closed, before the folder is tried again.
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(lock.Acquire(dir.path(), error)) << error;
    close(ready[0]);
    close(ready[1]);
}
