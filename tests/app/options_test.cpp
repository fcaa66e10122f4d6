/*
 * Checks how ParseOptions turns an argument list into AppOptions, or refuses it with an error
 * text. The tests go from one long valid command line, through repeated options, to tables of bad
 * input and of numbers at the edge of their range. Each parse fills a fresh AppOptions, so no
 * value carries over between cases.
 */
#include <gtest/gtest.h>

#include "app/Options.h"

using namespace douse;

// --script is absent because it is refused together with --autoplay; it is covered with --pref in
// the next test.
TEST(Options, ParsesEveryFlag) {
    AppOptions o;
    auto r = ParseOptions({"--headless", "--frames", "30", "--seed", "7", "--data-dir", "/tmp/d", "--resources", "/r",
                           "--window", "400x800", "--screenshot", "s.png", "--autoplay", "5", "--report", "r.json",
                           "--level-timeout", "60", "--analytics-url", "http://127.0.0.1:8765/v", "--verbose"},
                          o);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(o.mode, DisplayMode::Headless);
    EXPECT_EQ(o.frames, 30);
    EXPECT_EQ(o.seed.value(), 7u);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.resourcesDir, "/r");
    EXPECT_EQ(o.windowWidth, 400);
    EXPECT_EQ(o.windowHeight, 800);
    EXPECT_EQ(o.screenshot, "s.png");
    EXPECT_EQ(o.autoplayAttempts, 5);
    EXPECT_EQ(o.reportFile, "r.json");
    EXPECT_DOUBLE_EQ(o.levelTimeout, 60.0);
    EXPECT_EQ(o.analyticsUrl, "http://127.0.0.1:8765/v");
    EXPECT_TRUE(o.verbose);
}

TEST(Options, KeepsEveryPrefInOrder) {
    AppOptions o;
    auto r = ParseOptions({"--script", "play.script", "--pref", "LEVEL1=12", "--pref", "NAME1=a=b", "--pref", "EMPTY1="}, o);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(o.scriptFile, "play.script");
    // Each pref stays one whole string: a second "=" belongs to the value, and the value may be
    // empty. A missing "=" or an empty name is refused, as the next test shows.
    EXPECT_EQ(o.prefs, (std::vector<std::string>{"LEVEL1=12", "NAME1=a=b", "EMPTY1="}));
}

TEST(Options, RejectsUnknownAndMalformedFlags) {
    for (std::vector<std::string> bad : std::vector<std::vector<std::string>>{
             {"--frobnicate"}, {"--frames"}, {"--frames", "-1"}, {"--frames", "ten"}, {"--window", "12"},
             {"--window", "0x100"}, {"--seed", "x"}, {"--autoplay", "0"}, {"--level-timeout", "-3"}, {"--data-dir"},
             {"--script"}, {"--pref", "LEVEL1"}, {"--pref", "=3"}, {"--script", "s.txt", "--autoplay", "2"},
             {"--analytics-url"}, {"--analytics-url", "file:///etc/passwd"}}) {
        AppOptions o;
        EXPECT_FALSE(ParseOptions(bad, o).ok) << bad[0];
    }
}

// Numbers are strict: no wrap-around, no truncation, nothing that is not finite; the
// error names the option.
TEST(Options, NumbersAreFiniteInRangeAndNeverTruncated) {
    // The large values sit where a narrower integer would wrap: 4294967297 would become 1 in 32
    // bits, and 4294967936 would become a plausible width of 640. 2147483647 and
    // 18446744073709551615 are the largest signed 32-bit and unsigned 64-bit numbers, so one more
    // must fail.
    struct Case {
        std::vector<std::string> args;
        const char* option;  // empty when the value is valid
    };
    const Case cases[] = {
        {{"--frames", "4294967296"}, "--frames"},
        {{"--frames", "2147483648"}, "--frames"},
        {{"--frames", "2147483647"}, ""},
        {{"--frames", "1e3"}, "--frames"},
        {{"--frames", " 5"}, "--frames"},
        {{"--autoplay", "4294967297"}, "--autoplay"},
        {{"--autoplay", "1000000"}, ""},
        {{"--seed", "18446744073709551615"}, ""},
        {{"--seed", "18446744073709551616"}, "--seed"},
        {{"--seed", "-1"}, "--seed"},
        {{"--level-timeout", "nan"}, "--level-timeout"},
        {{"--level-timeout", "inf"}, "--level-timeout"},
        {{"--level-timeout", "1e300"}, "--level-timeout"},
        {{"--level-timeout", "0"}, "--level-timeout"},
        {{"--level-timeout", "0x10"}, "--level-timeout"},
        {{"--level-timeout", "2.5"}, ""},
        {{"--window", "4294967936x800"}, "--window"},
    };
    for (const Case& c : cases) {
        // Reads the second argument, so every row needs an option and a value.
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        AppOptions o;
        ParseResult r = ParseOptions(c.args, o);
        EXPECT_EQ(r.ok, std::string(c.option).empty()) << r.error;
        if (!r.ok) {
            // rfind from position 0 can match only at the start, so the error has to begin with
            // the option's name.
            EXPECT_EQ(r.error.rfind(c.option, 0), 0u) << r.error;
        }
    }
    // The table checks acceptance only; this confirms that accepted values are also stored
    // unchanged, with 2.5 not cut to 2.
    AppOptions o;
    ASSERT_TRUE(ParseOptions({"--frames", "2147483647", "--level-timeout", "2.5"}, o).ok);
    EXPECT_EQ(o.frames, 2147483647);
    EXPECT_DOUBLE_EQ(o.levelTimeout, 2.5);
}
