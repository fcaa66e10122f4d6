// Device facilities and the data folder: identifiers, locale, system figures,
// opening web pages.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/DataFolder.h"
#include "platform/engine/Device.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/Screen.h"
#include "tests/engine/prefs_test_support.h"

using namespace engine;
namespace fs = std::filesystem;
using testsupport::ScopedEnv;
using testsupport::TempDir;

namespace {

// xxxxxxxx-xxxx-4xxx-[89ab]xxx-xxxxxxxxxxxx in lower-case hexadecimal.
bool IsUuidV4(const std::string& s) {
    // The length is tested first, so the fixed positions 14 (version) and 19 (variant) exist when
    // they are read.
    if (s.size() != 36 || s[14] != '4' || std::string_view("89ab").find(s[19]) == std::string_view::npos)
        return false;
    for (size_t i = 0; i < s.size(); ++i) {
        bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        bool hex = (s[i] >= '0' && s[i] <= '9') || (s[i] >= 'a' && s[i] <= 'f');
        // At the four hyphen positions only a hyphen passes, elsewhere only a lower-case
        // hexadecimal digit. Upper case is refused.
        if (hyphen ? s[i] != '-' : !hex) return false;
    }
    return true;
}

// Gives the first line without its line break, or an empty string if the file cannot be opened,
// which then fails the comparison in the caller.
std::string ReadLine(const fs::path& p) {
    std::ifstream in(p);
    std::string line;
    std::getline(in, line);
    return line;
}

// Device and DataFolder keep their state in statics, so each test gets a folder of its own and
// leaves nothing behind for the next one.
class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        DataFolder::Set(dir_.path());
        // Drops what Device has remembered, so that it reads again from the folder set just
        // before.
        Device::Reset();
    }
    void TearDown() override {
        Device::Reset();
        // An opener set by a test may hold references to that test's locals, so it must not
        // outlive the test. With no opener set, OpenURL goes to the real launcher.
        Device::SetUrlOpener(nullptr);
        DataFolder::Reset();
    }
    TempDir dir_;
};

TEST_F(DeviceTest, UniqueIdentifierIsCreatedOnceAndKeptInTheDataFolder) {
    const std::string first = Device::uniqueIdentifier();
    EXPECT_TRUE(IsUuidV4(first)) << first;
    EXPECT_EQ(ReadLine(dir_.path() / "device_id"), first);

    // Wiping the preferences does not touch it; a new load reads the same file.
    Prefs::DeleteAll();
    // Without the reset the identifier could come from memory, and the comparison would say
    // nothing about the file.
    Device::Reset();
    EXPECT_EQ(Device::uniqueIdentifier(), first);

    // The identifier belongs to the data folder and not to the machine: an empty folder gets a new
    // one.
    TempDir other;
    DataFolder::Set(other.path());
    Device::Reset();
    EXPECT_NE(Device::uniqueIdentifier(), first);
}

// Content that is not an identifier must neither be returned nor stop the caller.
TEST_F(DeviceTest, AnUnreadableIdentifierFileIsReplacedWithAWarning) {
    std::ofstream(dir_.path() / "device_id") << "not an id\n";
    LogCapture log;
    const std::string id = Device::uniqueIdentifier();
    EXPECT_TRUE(IsUuidV4(id));
    EXPECT_EQ(log.Count("device_id", LogLevel::Warning), 1);
    // Reading again after a reset shows that the replacement was written to the file and not just
    // held in memory.
    Device::Reset();
    EXPECT_EQ(Device::uniqueIdentifier(), id);
}

// Both identifiers are made right after seeding the game's generator with the same value. If
// NewUuid drew from that generator, they would be equal.
TEST_F(DeviceTest, IdentifiersDoNotFollowTheGameSeed) {
    Random::InitState(7);
    const std::string a = Device::NewUuid();
    Random::InitState(7);
    const std::string b = Device::NewUuid();
    EXPECT_TRUE(IsUuidV4(a) && IsUuidV4(b));
    EXPECT_NE(a, b);
}

TEST_F(DeviceTest, AdvertisingIdentifierIsTheLimitedOneAndAnsweredAtOnce) {
    EXPECT_EQ(Device::advertisingIdentifier(), "00000000-0000-0000-0000-000000000000");
    EXPECT_FALSE(Device::advertisingTrackingEnabled());
    int calls = 0;
    Device::RequestAdvertisingIdentifier([&](const std::string& id, bool tracking, const std::string& error) {
        ++calls;
        EXPECT_EQ(id, Device::kLimitedAdvertisingId);
        EXPECT_FALSE(tracking);
        EXPECT_TRUE(error.empty());
    });
    // The count is checked right after the request, without a tick or a wait, so the callback has
    // to run inside the call. That also keeps its reference to the local counter valid.
    EXPECT_EQ(calls, 1);
}

struct LocaleCase {
    const char* locale;
    SystemLanguage language;
};

TEST(DeviceLanguage, LocaleNamesMapToLanguages) {
    // The codeset after the dot and the modifier after the @ do not matter. The region matters for
    // Chinese: TW and HK are traditional, CN is simplified, and none gives plain Chinese. Serbian
    // and Croatian share one value, and iw is the older code for Hebrew. Locale names use an
    // underscore, so en-US with a hyphen is unknown.
    const LocaleCase cases[] = {
        {"en_US.UTF-8", SystemLanguage::English},
        {"fr_FR.UTF-8@euro", SystemLanguage::French},
        {"de", SystemLanguage::German},
        {"pt_BR", SystemLanguage::Portuguese},
        {"zh_TW.UTF-8", SystemLanguage::ChineseTraditional},
        {"zh_HK", SystemLanguage::ChineseTraditional},
        {"zh_CN.GB18030", SystemLanguage::ChineseSimplified},
        {"zh", SystemLanguage::Chinese},
        {"sr_RS@latin", SystemLanguage::SerboCroatian},
        {"hr_HR", SystemLanguage::SerboCroatian},
        {"nb_NO.UTF-8", SystemLanguage::Norwegian},
        {"iw_IL", SystemLanguage::Hebrew},
        {"he_IL", SystemLanguage::Hebrew},
        {"eu_ES", SystemLanguage::Basque},
        {"uk_UA", SystemLanguage::Ukrainian},
        {"hi_IN", SystemLanguage::Hindi},
        {"C", SystemLanguage::Unknown},
        {"C.UTF-8", SystemLanguage::Unknown},
        {"POSIX", SystemLanguage::Unknown},
        {"", SystemLanguage::Unknown},
        {"xx_YY", SystemLanguage::Unknown},
        {"en-US", SystemLanguage::Unknown},
    };
    // Compares the names and not the enum values, so a failure prints readable languages. The two
    // fixed names checked afterwards guard against a name table that is wrong in the same way on
    // both sides.
    for (const LocaleCase& c : cases)
        EXPECT_EQ(SystemLanguageName(Device::LanguageFromLocale(c.locale)),
                  std::string(SystemLanguageName(c.language)))
            << "locale '" << c.locale << "'";
    EXPECT_STREQ(SystemLanguageName(SystemLanguage::SerboCroatian), "SerboCroatian");
    EXPECT_STREQ(SystemLanguageName(SystemLanguage::Hindi), "Hindi");
}

TEST(DeviceLanguage, LcAllThenLcMessagesThenLang) {
    struct Env {
        // No value means that the variable is not set, which is a different case from one set to
        // an empty string.
        std::optional<std::string> lcAll, lcMessages, lang;
        SystemLanguage expected;
        const char* code;
    };
    // The first variable with a non-empty value decides: in the second case the empty LC_ALL is
    // passed over and LC_MESSAGES gives German. With none set, the language is unknown and its
    // code is empty.
    const Env cases[] = {
        {"es_ES.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8", SystemLanguage::Spanish, "es"},
        {"", "de_DE.UTF-8", "fr_FR.UTF-8", SystemLanguage::German, "de"},
        {std::nullopt, std::nullopt, "fr_FR.UTF-8", SystemLanguage::French, "fr"},
        {std::nullopt, std::nullopt, std::nullopt, SystemLanguage::Unknown, ""},
    };
    for (const Env& c : cases) {
        ScopedEnv a("LC_ALL", c.lcAll), m("LC_MESSAGES", c.lcMessages), l("LANG", c.lang);
        // The language is remembered after the first question, so each case has to start with a
        // reset to see its own variables.
        Device::Reset();
        EXPECT_EQ(Device::systemLanguage(), c.expected) << SystemLanguageName(c.expected);
        EXPECT_EQ(Device::systemLanguageCode(), c.code);
    }
    // Runs after the loop's variables have gone out of scope, so the language of the last case
    // does not reach a later test.
    Device::Reset();
}

TEST(DeviceFigures, SystemFilesAreParsed) {
    // PRETTY_NAME wins over NAME even though it comes second. The outer quotes go and the escaped
    // ones inside become plain quotes.
    EXPECT_EQ(Device::ParseOsReleaseName(
                  "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian \\\"12\\\"\"\nID=debian\n"),
              "Debian \"12\"");
    EXPECT_EQ(Device::ParseOsReleaseName("NAME=Arch\n"), "Arch");
    EXPECT_EQ(Device::ParseOsReleaseName(""), "");

    // The file counts in kB: 16303840 / 1024 = 15921.7, which is cut to 15921. A missing entry
    // gives 0.
    EXPECT_EQ(Device::ParseMemTotalMegabytes("MemTotal:       16303840 kB\nMemFree: 1 kB\n"), 15921);
    EXPECT_EQ(Device::ParseMemTotalMegabytes("MemFree: 1 kB\n"), 0);

    // Two processors with different clocks: the highest one counts, so 3500.4 gives 3500 and not
    // the 2449 of the first.
    const char* x86 =
        "processor\t: 0\nmodel name\t: AMD EPYC 7B13\ncpu MHz\t\t: 2449.998\n\n"
        "processor\t: 1\nmodel name\t: AMD EPYC 7B13\ncpu MHz\t\t: 3500.4\n";
    EXPECT_EQ(Device::ParseCpuModel(x86), "AMD EPYC 7B13");
    EXPECT_EQ(Device::ParseCpuMaxMegahertz(x86), 3500);
    // Without a model name line the Hardware line serves as the processor's name.
    EXPECT_EQ(Device::ParseCpuModel("processor\t: 0\nBogoMIPS\t: 48.00\nHardware\t: BCM2835\n"), "BCM2835");
    EXPECT_EQ(Device::ParseCpuMaxMegahertz("processor\t: 0\n"), 0);
}

// Figures that differ between machines are only checked for being present; those set by the
// application are compared exactly.
TEST_F(DeviceTest, FiguresOfThisMachineAreFilledIn) {
    EXPECT_GT(Device::systemMemorySize(), 0);
    EXPECT_GE(Device::processorCount(), 1);
    EXPECT_FALSE(Device::processorType().empty());
    EXPECT_FALSE(Device::deviceModel().empty());
    EXPECT_FALSE(Device::operatingSystem().empty());
    EXPECT_EQ(Device::applicationVersion(), DOUSE_APP_VERSION);
    EXPECT_EQ(Device::applicationIdentifier(), DOUSE_APP_ID);
    EXPECT_EQ(Device::installerName(), "manual");
    EXPECT_EQ(Device::screenWidth(), Screen::width());

    EXPECT_EQ(Device::graphicsDeviceName(), "none");
    Device::SetGraphicsDeviceName("Mesa llvmpipe");
    // The graphics name is handed in from outside and cannot be read again, so a reset has to keep
    // it.
    Device::Reset();
    EXPECT_EQ(Device::graphicsDeviceName(), "Mesa llvmpipe");
    // TearDown does not undo this name, because Device::Reset keeps it, so the test puts it back
    // by hand.
    Device::SetGraphicsDeviceName("none");
}

TEST_F(DeviceTest, OnlyWebAddressesAreOpened) {
    std::vector<std::string> opened;
    // Records the addresses instead of starting a browser, and reports success, so a false result
    // below can only come from OpenURL's own check.
    Device::SetUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    const std::vector<std::string> accepted = {"https://example.com/privacy", "http://example.com",
                                               "HTTPS://EXAMPLE.COM/a?b=c&d=e"};
    // Besides other schemes, these are addresses with no host, without the two slashes, with a
    // space or line break inside or a space in front, and words that a launcher could take for an
    // option.
    const std::vector<std::string> refused = {"ftp://example.com",
                                              "file:///etc/passwd",
                                              "javascript:alert(1)",
                                              "",
                                              "https://",
                                              "https:example.com",
                                              "https://a b",
                                              "https://x\n--help",
                                              " https://example.com",
                                              "mailto:a@b.c",
                                              "--version"};
    for (const std::string& url : accepted) EXPECT_TRUE(Device::OpenURL(url)) << url;
    // Equality also shows that accepted addresses arrive unchanged and in order: the upper-case
    // scheme is recognised but not rewritten.
    EXPECT_EQ(opened, accepted);

    LogCapture log;
    for (const std::string& url : refused) EXPECT_FALSE(Device::OpenURL(url)) << url;
    EXPECT_EQ(opened.size(), accepted.size()) << "a refused address reached the opener";
    // Each refused address gives one warning, the empty one included.
    EXPECT_EQ(log.Count("only http and https", LogLevel::Warning), static_cast<int>(refused.size()));
}

TEST_F(DeviceTest, TheOpenerDecidesTheResult) {
    Device::SetUrlOpener([](const std::string&) { return false; });
    EXPECT_FALSE(Device::OpenURL("https://example.com"));
}

// The real launcher: a stand-in xdg-open on PATH reports its arguments through a
// FIFO (the read blocks until it has written, so nothing waits on a clock).
TEST_F(DeviceTest, XdgOpenGetsTheAddressAsOneArgumentWithoutAShell) {
    const fs::path bin = dir_.path() / "bin";
    const fs::path fifo = dir_.path() / "args";
    fs::create_directory(bin);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    {
        // The inner block closes the script before it is started, so its text is on disk and no
        // writer still holds it open.
        std::ofstream script(bin / "xdg-open");
        // Writes the number of arguments on the first line and the first argument on the second.
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << fifo.string() << "'\n";
    }
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    ScopedEnv env("PATH", bin.string() + ":" + (path ? path : "/usr/bin:/bin"));

    // A shell would act on the semicolon, ${IFS}, $(id), the backticks and the pipe, and would
    // create a file named pwned. Passed as a plain argument, the text arrives letter for letter.
    const std::string sent = "https://example.com/?a=1;touch${IFS}pwned&b=$(id)`id`|true";
    // This has to stop the test on failure: with no script started, opening the FIFO for reading
    // below would wait for ever.
    ASSERT_TRUE(Device::OpenURL(sent));
    std::ifstream in(fifo);
    std::string count, arg;
    std::getline(in, count);
    std::getline(in, arg);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(arg, sent);
    EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
}

struct FolderCase {
    const char* name;
    std::optional<std::string> cli;  // relative to the test folder
    std::optional<std::string> xdg;  // "@" stands for the test folder
    std::optional<std::string> home;
    std::string expected;  // relative to the test folder
};

// A command line folder is taken as it is, while XDG_DATA_HOME gets douse added and HOME gets
// .local/share/douse. An XDG_DATA_HOME that is empty or relative is passed over in favour of HOME.
TEST(DataFolderTest, CommandLineThenXdgThenHome) {
    const FolderCase cases[] = {
        {"command line wins", "cli", "@/xdg", "@/home", "cli"},
        {"xdg data home", std::nullopt, "@/xdg", "@/home", "xdg/douse"},
        {"relative xdg is ignored", std::nullopt, "relative/xdg", "@/home", "home/.local/share/douse"},
        {"empty xdg is ignored", std::nullopt, "", "@/home", "home/.local/share/douse"},
        {"home", std::nullopt, std::nullopt, "@/home", "home/.local/share/douse"},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir root;
        // Replaces a leading @ with the test folder, so "@/xdg" becomes an xdg folder inside it.
        // Other values pass unchanged, which keeps the relative, empty and unset cases as they
        // are.
        auto at = [&](const std::optional<std::string>& v) -> std::optional<std::string> {
            if (!v || !v->starts_with("@")) return v;
            return root.path().string() + v->substr(1);
        };
        ScopedEnv xdg("XDG_DATA_HOME", at(c.xdg)), home("HOME", at(c.home));
        std::optional<fs::path> cli;
        if (c.cli) cli = root.path() / *c.cli;
        fs::path dir = DataFolder::Resolve(cli);
        EXPECT_EQ(dir, root.path() / c.expected);
        // Resolve also creates the folder, with its missing parents: none of these exist
        // beforehand.
        EXPECT_TRUE(fs::is_directory(dir));
    }
}

TEST(DataFolderTest, GetResolvesOnceAndSetOverrides) {
    TempDir root;
    ScopedEnv xdg("XDG_DATA_HOME", root.path().string());
    // Forgets a folder that an earlier test may have left, so that Get has to resolve from the
    // variable set above.
    DataFolder::Reset();
    EXPECT_EQ(DataFolder::Get(), root.path() / "douse");
    DataFolder::Set(root.path() / "chosen");
    EXPECT_EQ(DataFolder::Get(), root.path() / "chosen");
    // This test has no fixture to clean up after it, and the chosen folder would otherwise stay in
    // force for later tests.
    DataFolder::Reset();
}

TEST(DataFolderTest, AFolderThatCannotBeCreatedIsReported) {
    TempDir root;
    // A regular file cannot hold a folder, so creating one below it fails whatever rights the test
    // runs with.
    std::ofstream(root.path() / "file") << "x";
    LogCapture log;
    fs::path dir = DataFolder::Resolve(root.path() / "file" / "sub");
    // The path comes back even though it could not be created: the failure shows only in the log,
    // as one error line that contains the path.
    EXPECT_EQ(dir, root.path() / "file" / "sub");
    EXPECT_EQ(log.Count(dir.string(), LogLevel::Error), 1);
}

}  // namespace
