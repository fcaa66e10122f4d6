// Preferences: typed values, persistence across processes (a killed one included),
// and damaged files set aside rather than reset.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "platform/engine/DataFolder.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "tests/engine/prefs_test_support.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Exercises the process-wide Prefs store through its static calls, mostly against a real SQLite
// file in a temporary folder. Because that store is shared static state, the fixture closes it
// before and after each test, and Reopen closes and opens the same file so that later reads have
// to come from disk. The usual path is to set values, reopen and compare. Other tests fork a child
// that dies by SIGKILL, lock the file through a second SQLite connection, or damage it first and
// then look for the set-aside copy and the captured log lines.
class PrefsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        Prefs::Close();
        // Only names the file. Nothing exists there until a test opens it or writes bytes to it,
        // so the damage tests can put their own content in place first.
        file_ = dir_.path() / Prefs::kFileName;
    }
    void TearDown() override { Prefs::Close(); }

    // Closes and opens the same file again, as a new run would.
    void Reopen() {
        Prefs::Close();
        // A failed ASSERT returns from this helper only: the test is marked as failed, but the
        // caller carries on with its next line.
        ASSERT_TRUE(Prefs::Open(file_));
    }

    // Finds the damaged stores that Open has moved away, by their name prefix. Directory order is
    // unspecified, so callers may rely on the number of entries and on their contents, not on
    // which one comes first.
    std::vector<fs::path> SetAsideFiles() const {
        std::vector<fs::path> out;
        for (auto& e : fs::directory_iterator(dir_.path())) {
            std::string name = e.path().filename().string();
            // SQLite side files may sit next to a set-aside store and share its prefix. Counting
            // them would make one damaged store look like several.
            bool side = name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal");
            if (name.starts_with(std::string(Prefs::kFileName) + ".corrupt-") && !side)
                out.push_back(e.path());
        }
        return out;
    }

    // Removes the folder in its destructor, which runs after TearDown has closed the store, so the
    // file is no longer in use when it is deleted.
    testsupport::TempDir dir_;
    fs::path file_;
};

TEST(PrefsMemory, WorksWithoutAFileUntilOpened) {
    Prefs::Close();
    EXPECT_FALSE(Prefs::IsOpen());
    EXPECT_TRUE(Prefs::Path().empty());
    Prefs::SetInt("a", 3);
    Prefs::SetString("b", "x");
    EXPECT_EQ(Prefs::GetInt("a", 0), 3);
    EXPECT_EQ(Prefs::GetString("b"), "x");
    EXPECT_TRUE(Prefs::HasKey("a"));
    Prefs::DeleteKey("a");
    EXPECT_FALSE(Prefs::HasKey("a"));
    Prefs::Save();  // nothing to save, must not fail
    // Close also forgets entries that lived in memory alone, which is why "b" is gone on the next
    // line although it was never deleted.
    Prefs::Close();
    EXPECT_FALSE(Prefs::HasKey("b"));
}

TEST_F(PrefsFileTest, OpenReplacesWhatWasInMemory) {
    Prefs::SetInt("memoryOnly", 1);
    ASSERT_TRUE(Prefs::Open(file_));
    EXPECT_TRUE(Prefs::IsOpen());
    EXPECT_EQ(Prefs::Path(), file_);
    EXPECT_FALSE(Prefs::HasKey("memoryOnly"));
    // The first check shows that memory was replaced; this reopen shows that the old entry was not
    // quietly written into the file either.
    Reopen();
    EXPECT_FALSE(Prefs::HasKey("memoryOnly"));
}

TEST_F(PrefsFileTest, ValuesKeepTheirTypeAndExactValueAcrossRuns) {
    ASSERT_TRUE(Prefs::Open(file_));
    // Used both as key and as value: its quote and semicolon would break or change a statement
    // that was put together by pasting text.
    const std::string hostile = "x'); DROP TABLE prefs; --";
    // The length is passed explicitly because construction from the literal alone would stop at
    // the NUL and give just "a", the very key whose absence is checked below.
    const std::string withNul("a\0b", 3);
    Prefs::SetInt("min", std::numeric_limits<int32_t>::min());
    Prefs::SetInt("max", std::numeric_limits<int32_t>::max());
    Prefs::SetFloat("tenth", 0.1f);
    // The smallest positive float. It comes back as zero if a step on the way flushes denormals or
    // prints too few digits, and the exact comparison below would show that.
    Prefs::SetFloat("tiny", std::numeric_limits<float>::denorm_min());
    Prefs::SetString("text", "caf\xc3\xa9 \"quoted\"");
    Prefs::SetString("empty", "");
    Prefs::SetString(hostile, hostile);
    Prefs::SetString(withNul, withNul);
    Prefs::SetInt("", 42);
    Reopen();

    EXPECT_EQ(Prefs::GetInt("min", 0), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(Prefs::GetInt("max", 0), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(Prefs::GetFloat("tenth", 0), 0.1f);
    EXPECT_EQ(Prefs::GetFloat("tiny", 0), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(Prefs::GetString("text"), "caf\xc3\xa9 \"quoted\"");
    EXPECT_TRUE(Prefs::HasKey("empty"));
    // A default other than "" tells a stored empty string apart from a missing key.
    EXPECT_EQ(Prefs::GetString("empty", "default"), "");
    EXPECT_EQ(Prefs::GetString(hostile), hostile);
    EXPECT_EQ(Prefs::GetString(withNul), withNul);
    EXPECT_FALSE(Prefs::HasKey("a"));  // the NUL does not cut the key short
    EXPECT_EQ(Prefs::GetInt("", 0), 42);
}

TEST_F(PrefsFileTest, ReadingWithAnotherTypeGivesTheDefault) {
    ASSERT_TRUE(Prefs::Open(file_));
    Prefs::SetInt("i", 5);
    Prefs::SetFloat("f", 2.5f);
    Prefs::SetString("s", "seven");
    // Pass 0 reads the entries as set in this process, pass 1 reads them as loaded from the file.
    // Both must treat a type mismatch alike, and the defaults differ from the stored values so
    // that a conversion would show.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "same run" : "next run");
        EXPECT_EQ(Prefs::GetFloat("i", -1.0f), -1.0f);
        EXPECT_EQ(Prefs::GetString("i", "d"), "d");
        EXPECT_EQ(Prefs::GetInt("f", -1), -1);
        EXPECT_EQ(Prefs::GetString("f", "d"), "d");
        EXPECT_EQ(Prefs::GetInt("s", -1), -1);
        EXPECT_EQ(Prefs::GetFloat("s", -1.0f), -1.0f);
        EXPECT_TRUE(Prefs::HasKey("i") && Prefs::HasKey("f") && Prefs::HasKey("s"));
        Reopen();
    }
    // Writing another type replaces the entry, in memory and in the file.
    Prefs::SetString("i", "now text");
    EXPECT_EQ(Prefs::GetInt("i", -1), -1);
    Reopen();
    EXPECT_EQ(Prefs::GetInt("i", -1), -1);
    EXPECT_EQ(Prefs::GetString("i"), "now text");
}

// A value of the wrong type (another version, a hand edit) is reported once with its
// key, type and value; a text holding a number of the kind read is that number; the
// entry stays as it is until the game writes the key itself.
TEST_F(PrefsFileTest, AWrongTypedValueIsReportedOnceAndKeptUntilWritten) {
    ASSERT_TRUE(Prefs::Open(file_));
    Prefs::SetString("LEVEL1", "12");
    Prefs::SetString("BOSSLEVEL1", "twelve");
    Prefs::SetString("VOLUME1", " 0.25 ");
    Prefs::SetString("HUGE1", "99999999999");
    // The shift has to be done in 64 bits: 2^40 is 1099511627776, the number expected in the log
    // line below, while shifting a 32-bit int by 40 is undefined.
    Prefs::SetInt64("WIDE1", int64_t{1} << 40);
    // Reopening before the capture starts means that the types seen below come from the file, and
    // that just the lines logged by the reads are counted.
    Reopen();
    LogCapture log;
    // Three passes of six reads make 18 mismatched reads, yet the total checked below is five
    // lines, one for each key. HUGE1 is read through two getters and still gets a single line.
    for (int read = 0; read < 3; ++read) {
        EXPECT_EQ(Prefs::GetInt("LEVEL1", 1), 12);
        EXPECT_EQ(Prefs::GetInt("BOSSLEVEL1", 0), 0);
        // Spaces around the number do not stop the text from being read as 0.25.
        EXPECT_EQ(Prefs::GetFloat("VOLUME1", 1), 0.25f);
        EXPECT_EQ(Prefs::GetInt("HUGE1", 3), 3);           // beyond 32 bits
        EXPECT_EQ(Prefs::GetInt64("HUGE1", 3), 99999999999);  // but a valid 64-bit number
        EXPECT_EQ(Prefs::GetInt("WIDE1", 4), 4);
    }
    EXPECT_EQ(log.Count("LEVEL1 is stored as string \"12\", not as int; its text is read as that number"), 1);
    EXPECT_EQ(log.Count("BOSSLEVEL1 is stored as string \"twelve\", not as int; the default is used"), 1);
    EXPECT_EQ(log.Count("VOLUME1 is stored as string"), 1);
    EXPECT_EQ(log.Count("HUGE1 is stored as string"), 1);  // once for both readers
    EXPECT_EQ(log.Count("WIDE1 is stored as int64 1099511627776, not as int"), 1);
    EXPECT_EQ(log.Count("[prefs]", LogLevel::Error), 5);
    Reopen();
    EXPECT_EQ(Prefs::GetString("BOSSLEVEL1"), "twelve");  // reads never write
    Prefs::SetInt("BOSSLEVEL1", 2);
    EXPECT_EQ(Prefs::GetInt("BOSSLEVEL1", 0), 2);
    Reopen();
    EXPECT_EQ(Prefs::GetInt("BOSSLEVEL1", 0), 2);
}

// Another connection holding the write lock (a sqlite3 shell, a backup tool) makes a
// write fail at once instead of stalling the frame; the value is kept and reaches the
// file with the next write that works.
TEST_F(PrefsFileTest, ABusyStoreFailsAWriteAtOnceAndItIsWrittenLater) {
    ASSERT_TRUE(Prefs::Open(file_));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock right away. A plain BEGIN would wait for the first write, and
    // the store could then still write without hindrance.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        LogCapture log;
        Prefs::SetInt("LEVEL1", 7);
        // The value is served from memory, so a failed write does not change what the running game
        // reads.
        EXPECT_EQ(Prefs::GetInt("LEVEL1"), 7);
        EXPECT_EQ(log.Count("cannot store 'LEVEL1'", LogLevel::Error), 1);
    }
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // Writes a different key on purpose: LEVEL1 is not set again, yet it has to be in the file
    // after the reopen.
    Prefs::SetInt("BOSSLEVEL1", 1);
    Reopen();
    EXPECT_EQ(Prefs::GetInt("LEVEL1"), 7);
    EXPECT_EQ(Prefs::GetInt("BOSSLEVEL1"), 1);
}

TEST_F(PrefsFileTest, SixtyFourBitValuesReadBackWholeAndThirtyTwoBitOnesUnchanged) {
    ASSERT_TRUE(Prefs::Open(file_));
    // Each value lies outside the 32-bit range. 2^31 is the first one above it, and -(2^32) would
    // turn into 0 if just the low 32 bits were kept.
    const int64_t values[] = {std::numeric_limits<int64_t>::min(), -(int64_t{1} << 32), int64_t{1} << 31,
                              std::numeric_limits<int64_t>::max()};
    for (size_t i = 0; i < std::size(values); ++i) Prefs::SetInt64("v" + std::to_string(i), values[i]);
    Prefs::SetInt64("small", -7);
    Prefs::SetInt("plain", 123);
    Reopen();
    for (size_t i = 0; i < std::size(values); ++i) EXPECT_EQ(Prefs::GetInt64("v" + std::to_string(i)), values[i]);
    EXPECT_EQ(Prefs::GetInt("small"), -7);  // fits: stored as a plain integer
    EXPECT_EQ(Prefs::GetInt64("plain"), 123);
    EXPECT_EQ(Prefs::GetInt("plain"), 123);
}

// Runs that end without closing the store (kill -9) leave no growing WAL behind.
TEST_F(PrefsFileTest, TheWriteAheadLogStaysSmallAcrossRunsThatAreKilled) {
    // Each child writes 3000 values of 200 bytes, about 600 KB, so four runs add up to some 2.4 MB
    // of text. That is well over the 1 MiB limit below if the log were carried on from run to run.
    for (int run = 0; run < 4; ++run) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        // SetUp closed the store, so no SQLite connection crosses the fork, which SQLite does not
        // support. The child leaves by _exit or by a signal and so never runs the parent's fixture
        // cleanup, which would delete the folder.
        if (child == 0) {
            if (!Prefs::Open(file_)) _exit(1);
            for (int i = 0; i < 3000; ++i) Prefs::SetString("k" + std::to_string(i % 500), std::string(200, 'a' + run));
            kill(getpid(), SIGKILL);
        }
        int status = 0;
        waitpid(child, &status, 0);
        // Also catches a child that could not open the store, since that one exits normally with
        // code 1.
        ASSERT_TRUE(WIFSIGNALED(status));
    }
    std::error_code ec;
    auto wal = fs::file_size(fs::path(file_.string() + "-wal"), ec);
    // A missing log sets ec and counts as size 0; without that choice the error value of
    // file_size, the largest possible number, would fail the check.
    EXPECT_LT(ec ? 0 : wal, 1u << 20);
    ASSERT_TRUE(Prefs::Open(file_));
    // The last run, 3, writes 'a' + 3, which is 'd'. Key k499 gets its final write at i = 2999, so
    // this also shows that the end of the last burst was recovered.
    EXPECT_EQ(Prefs::GetString("k499"), std::string(200, 'd'));
    wal = fs::file_size(fs::path(file_.string() + "-wal"), ec);
    // Opening must itself shrink what the killed runs left behind: the limit is now 300 KiB
    // instead of 1 MiB.
    EXPECT_LT(ec ? 0 : wal, 300u << 10);
}

TEST_F(PrefsFileTest, DeletionsAreStoredToo) {
    ASSERT_TRUE(Prefs::Open(file_));
    Prefs::SetInt("LEVEL1", 4);
    Prefs::SetInt("BONUSx", 2);
    Prefs::SetString("PSEUDO1", "Ann");
    Prefs::DeleteKey("LEVEL1");
    Prefs::DeleteKey("missing");
    Reopen();
    EXPECT_FALSE(Prefs::HasKey("LEVEL1"));
    // The default 1 differs from the deleted value 4, so an entry that came back from the file
    // would be noticed.
    EXPECT_EQ(Prefs::GetInt("LEVEL1", 1), 1);
    EXPECT_TRUE(Prefs::HasKey("BONUSx"));

    Prefs::DeleteAll();
    EXPECT_FALSE(Prefs::HasKey("BONUSx"));
    Reopen();
    EXPECT_FALSE(Prefs::HasKey("BONUSx"));
    EXPECT_FALSE(Prefs::HasKey("PSEUDO1"));
    Prefs::SetInt("after", 1);  // the store still works after a wipe
    Reopen();
    EXPECT_EQ(Prefs::GetInt("after", 0), 1);
}

// A child process writes a burst and is killed by SIGKILL as soon as the last write
// returns: no close, no save, no exit handlers.  Every write must be in the file.
TEST_F(PrefsFileTest, EveryWriteSurvivesAProcessKilledRightAfterIt) {
    constexpr int kBurst = 1000;
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // Exit codes 3 (open failed) and 4 (the signal did not end the process) differ, so that
        // the message in the parent tells which step went wrong.
        if (!Prefs::Open(file_)) _exit(3);
        for (int i = 0; i < kBurst; ++i) {
            Prefs::SetInt("burst." + std::to_string(i), i);
            Prefs::SetString("last", std::to_string(i));
        }
        Prefs::SetFloat("final", 0.75f);
        raise(SIGKILL);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    ASSERT_EQ(WTERMSIG(status), SIGKILL);
    // The writes are still in the write-ahead log: recovery from it is what is tested.
    EXPECT_TRUE(fs::exists(file_.string() + "-wal"));

    ASSERT_TRUE(Prefs::Open(file_));
    int missing = 0;
    // The default -1 is never a written value, so absent and wrong entries both add 1. Summing
    // them gives one failure line with a total instead of up to a thousand lines.
    for (int i = 0; i < kBurst; ++i) missing += Prefs::GetInt("burst." + std::to_string(i), -1) != i;
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(Prefs::GetString("last"), std::to_string(kBurst - 1));
    EXPECT_EQ(Prefs::GetFloat("final", 0), 0.75f);
}

// After Save the main file alone holds every entry (what a power cut leaves behind
// once the page cache is lost is the synced main file).
TEST_F(PrefsFileTest, SaveFoldsTheLogIntoTheMainFile) {
    ASSERT_TRUE(Prefs::Open(file_));
    for (int i = 0; i < 50; ++i) Prefs::SetInt("k" + std::to_string(i), i);
    Prefs::Save();
    // Copied while the store is still open and without its -wal file: an entry that Save had left
    // in the log would be missing from the copy.
    fs::path copy = dir_.path() / "copy.sqlite3";
    fs::copy_file(file_, copy);
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(copy));
    EXPECT_EQ(Prefs::GetInt("k49", -1), 49);
    EXPECT_EQ(Prefs::GetInt("k0", -1), 0);
}

// Reads the raw bytes, whitespace and NULs included. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Ways a preferences file can be damaged; each prepares the file at path.
struct Damage {
    // Also becomes the suffix of the test's name, after the characters that are not letters or
    // digits have been replaced.
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything. It returns
    // void because the ASSERT macros used inside need that.
    void (*make)(const fs::path& path);
};

const Damage kDamages[] = {
    {"garbage bytes",
     [](const fs::path& p) {
         std::string garbage;
         // Gives the same bytes on each run: 7, 138, 13 and so on. The first one already differs
         // from the start of an SQLite header.
         for (int i = 0; i < 3000; ++i) garbage += static_cast<char>((i * 131 + 7) % 256);
         WriteBytes(p, garbage);
     }},
    {"truncated store",
     [](const fs::path& p) {
         ASSERT_TRUE(Prefs::Open(p));
         for (int i = 0; i < 400; ++i) Prefs::SetString("key" + std::to_string(i), std::string(300, 'v'));
         Prefs::Close();
         // The cut keeps the first half, so the file still begins like a proper store and the
         // damage lies further in, unlike the garbage case.
         fs::resize_file(p, fs::file_size(p) / 2);
     }},
    {"store of another program",
     [](const fs::path& p) {
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
         // A sound database with a foreign layout: checking the health of the file alone would
         // accept it, so the layout has to be checked as well.
         ASSERT_EQ(sqlite3_exec(
                       db, "CREATE TABLE prefs(name TEXT, data BLOB); INSERT INTO prefs VALUES('a', x'00')",
                       nullptr, nullptr, nullptr),
                   SQLITE_OK);
         sqlite3_close(db);
     }},
};

class PrefsDamagedFileTest : public PrefsFileTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(PrefsDamagedFileTest, IsSetAsideWithOneErrorLineAndAFreshStoreStarts) {
    GetParam().make(file_);
    // Read before Open, which moves the damaged file away and puts a new store at the same path.
    const std::string damaged = ReadBytes(file_);

    LogCapture log;
    ASSERT_TRUE(Prefs::Open(file_));
    std::vector<fs::path> aside = SetAsideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(ReadBytes(aside[0]) == damaged) << "the damaged file is kept byte for byte";

    ASSERT_EQ(log.lines().size(), 1u);
    const LogLine& line = log.lines()[0];
    EXPECT_EQ(line.level, LogLevel::Error);
    EXPECT_NE(line.message.find("[prefs]"), std::string::npos) << line.message;
    // The trailing space matters. The set-aside path begins with the original path, so a search
    // without the space would also succeed on a line that names just the set-aside file.
    EXPECT_NE(line.message.find(file_.string() + " "), std::string::npos) << line.message;
    EXPECT_NE(line.message.find(aside[0].string()), std::string::npos) << line.message;

    EXPECT_TRUE(Prefs::IsOpen());
    EXPECT_FALSE(Prefs::HasKey("key0"));
    Prefs::SetInt("LEVEL1", 2);
    Reopen();
    EXPECT_EQ(Prefs::GetInt("LEVEL1", 1), 2);
    EXPECT_EQ(log.lines().size(), 1u) << "the fresh store opens quietly";
    EXPECT_EQ(SetAsideFiles().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PrefsDamagedFileTest, ::testing::ValuesIn(kDamages), [](const auto& info) {
    std::string n = info.param.name;
    // GoogleTest accepts only letters, digits and underscores here, so "garbage bytes" becomes
    // "garbage_bytes". The cast is needed because isalnum is undefined for negative char values.
    for (char& c : n) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return n;
});

TEST_F(PrefsFileTest, TwoDamagedFilesInOneSecondAreBothKept) {
    WriteBytes(file_, std::string(2000, 'x'));
    {
        LogCapture log;
        ASSERT_TRUE(Prefs::Open(file_));
        // The first Open left a fresh store at this path. It has to be closed before the path is
        // overwritten with the second damaged content.
        Prefs::Close();
    }
    WriteBytes(file_, std::string(2000, 'y'));
    LogCapture log;
    ASSERT_TRUE(Prefs::Open(file_));
    std::vector<fs::path> aside = SetAsideFiles();
    ASSERT_EQ(aside.size(), 2u);
    // Different contents prove that both originals survived. The two opens follow each other
    // closely, so a name built from the seconds of the clock alone could repeat and replace the
    // first file.
    EXPECT_TRUE(ReadBytes(aside[0]) != ReadBytes(aside[1]));
}

TEST_F(PrefsFileTest, AnUnusableFolderFallsBackToMemoryWithAnError) {
    // A regular file stands where the folder should be, so nothing can be created below it,
    // whatever the user's permissions are.
    fs::path blocked = dir_.path() / "not-a-folder";
    WriteBytes(blocked, "file");
    fs::path file = blocked / Prefs::kFileName;
    LogCapture log;
    EXPECT_FALSE(Prefs::Open(file));
    EXPECT_EQ(log.Count(file.string(), LogLevel::Error), 1);
    EXPECT_FALSE(Prefs::IsOpen());
    Prefs::SetInt("k", 1);
    EXPECT_EQ(Prefs::GetInt("k", 0), 1);
    EXPECT_EQ(ReadBytes(blocked), "file");
}

// A store the user may read but not write keeps its file and its entries.
TEST_F(PrefsFileTest, AReadOnlyFileIsReadButNeitherReplacedNorSetAside) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    ASSERT_TRUE(Prefs::Open(file_));
    Prefs::SetInt("LEVEL1", 9);
    Prefs::Close();
    fs::permissions(file_, fs::perms::owner_read);
    // Without write permission on the folder, SQLite cannot create side files and the store cannot
    // be renamed. The execute bit stays so that the file can still be reached.
    fs::permissions(dir_.path(), fs::perms::owner_read | fs::perms::owner_exec);
    LogCapture log;
    // False means that the store cannot be written, not that it is empty: the entry is still read
    // from the file below.
    EXPECT_FALSE(Prefs::Open(file_));
    EXPECT_EQ(log.Count(file_.string(), LogLevel::Error), 1);
    EXPECT_EQ(Prefs::GetInt("LEVEL1", 1), 9);
    EXPECT_TRUE(SetAsideFiles().empty());
    Prefs::Close();
    // The folder needs its write permission back, or TempDir could not delete the file in it. The
    // checks above are EXPECTs, so this is reached even when one of them fails.
    fs::permissions(dir_.path(), fs::perms::owner_all);
    fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(PrefsFileTest, OpenInDataFolderUsesTheFolderSet) {
    DataFolder::Set(dir_.path());
    ASSERT_TRUE(Prefs::OpenInDataFolder());
    EXPECT_EQ(Prefs::Path(), file_);
    // The folder setting is static and outlives the test; left in place it would point later tests
    // at a deleted folder.
    DataFolder::Reset();
}

}  // namespace
