/*
 * Checks that calls to the analytics, attribution and social services are kept in memory and also
 * written as JSON lines, to one file per service. The journal folder is set first and the services
 * are then reset, so counts start from zero before the calls are made and the files read back.
 * Clearing the folder at the end leaves recording in memory.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/Runtime.h"
#include "platform/sdk/Sdk.h"

namespace sdk {
namespace {

namespace fs = std::filesystem;

// A missing file gives an empty vector, because the loop never starts; a line that is not valid
// JSON makes parse throw and fails the test.
std::vector<nlohmann::json> ReadLines(const fs::path& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

TEST(SdkTest, EveryCallIsKeptInMemoryAndAppendedAsAJsonLine) {
    // The process id keeps test processes running at the same time out of each other's folders,
    // and remove_all clears what an earlier run with the same id left.
    fs::path folder = fs::temp_directory_path() / ("douse_sdk_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    Journal::SetFolder(folder);
    Analytics::Reset();
    Attribution::Reset();
    Social::Reset();

    engine::Runtime rt;
    rt.RunFrames(3);
    Analytics::LogEvent("qv_level_finished");
    Analytics::LogEvent("ad_impression", {{"ad_platform", std::string("stand-in")}, {"value", 0.01}});
    Analytics::LogEvent("named", "level", 4.0);
    Attribution::Initialize();
    Attribution::TrackEvent("3_level_reached");
    Social::Initialize("app", "token");

    EXPECT_EQ(Analytics::EventNames(), (std::vector<std::string>{"qv_level_finished", "ad_impression", "named"}));
    EXPECT_EQ(Attribution::CountEvent("3_level_reached"), 1);
    EXPECT_TRUE(Social::IsInitialized());

    auto lines = ReadLines(folder / "sdk_analytics.jsonl");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["name"], "qv_level_finished");
    EXPECT_EQ(lines[0]["frame"], 3);
    EXPECT_FALSE(lines[0].contains("parameters"));
    EXPECT_EQ(lines[1]["parameters"]["ad_platform"], "stand-in");
    EXPECT_DOUBLE_EQ(lines[1]["parameters"]["value"].get<double>(), 0.01);
    EXPECT_DOUBLE_EQ(lines[2]["parameters"]["level"].get<double>(), 4.0);
    auto attribution = ReadLines(folder / "sdk_attribution.jsonl");
    ASSERT_EQ(attribution.size(), 2u);
    EXPECT_EQ(attribution[0]["call"], "Initialize");
    EXPECT_EQ(attribution[1]["name"], "3_level_reached");
    auto social = ReadLines(folder / "sdk_social.jsonl");
    ASSERT_EQ(social.size(), 1u);
    EXPECT_EQ(social[0]["appId"], "app");
    // The client token passed above is the text token, which would appear in the dump as token
    // followed by a quote.
    EXPECT_EQ(social[0].dump().find("token\""), std::string::npos);

    // Without a folder the journals stay in memory.
    Journal::SetFolder({});
    Analytics::LogEvent("memory_only");
    EXPECT_EQ(ReadLines(folder / "sdk_analytics.jsonl").size(), 3u);
    EXPECT_EQ(Analytics::CountEvent("memory_only"), 1);
    fs::remove_all(folder);
}

}  // namespace
}  // namespace sdk
