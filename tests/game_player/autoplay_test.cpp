#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/Autoplay.h"
#include "app/Startup.h"
#include "game/flow/Flow.h"
#include "game/player/PlayerModule.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Registration.h"
#include "platform/ui/UI.h"

namespace douse {
namespace {

// Two short levels of the rig's test scene: no creatures yet, so both run out of time,
// with the weapon throwing and the report in its documented shape.
TEST(Autoplay, PlaysLevelsThroughInputAndWritesItsReport) {
    engine::Random::InitState(7);
    engine::Prefs::DeleteAll();
    // The weapons a player equipped (this scene has no customize menu to restore them).
    engine::Prefs::SetInt("SLOT11", 1);
    engine::Prefs::SetInt("SLOT21", 8);
    engine::Prefs::SetInt("SLOT31", 5);
    engine::Runtime rt;
    engine::LogCapture log;
    render::RegisterComponents();
    ui::RegisterComponents();
    physics::RegisterComponents();
    RegisterFlowComponents();
    RegisterPlayerComponents();
    ASSERT_TRUE(StartGame(rt, "Scenes/PlayerTest"));

    std::filesystem::path report =
        std::filesystem::temp_directory_path() / ("douse_autoplay_test_" + std::to_string(::getpid()) + ".json");
    AutoplayOptions options;
    options.levels = 2;
    options.levelTimeout = 4;
    options.seed = 7;
    options.reportFile = report.string();
    testing::internal::CaptureStdout();
    ASSERT_EQ(RunAutoplay(rt, options), 0);
    std::string out = testing::internal::GetCapturedStdout();

    nlohmann::json j = nlohmann::json::parse(std::ifstream(report));
    std::filesystem::remove(report);
    EXPECT_EQ(j["seed"], 7);
    EXPECT_TRUE(j["wall_seconds"].is_number());
    ASSERT_EQ(j["levels"].size(), 2u);
    for (const auto& level : j["levels"]) {
        EXPECT_EQ(level["level"], 1);
        EXPECT_EQ(level["map"], "Map1");
        EXPECT_EQ(level["result"], "timeout");
        EXPECT_NEAR(level["game_seconds"].get<double>(), 4.0, 0.05);
        // Live 0.7 s into play, then every 1.5 s: throws at 0.7, 2.2 and 3.7 s.
        EXPECT_EQ(level["throws"], 3);
    }
    EXPECT_NE(out.find("[autoplay] level 1 (Map1): timeout after 4.0 s, 3 throws"), std::string::npos) << out;

    // A longer level: the bot taps another weapon button within its first 8 seconds.
    options.levels = 1;
    options.levelTimeout = 8.5;
    options.reportFile.clear();
    ASSERT_NE(QVBehaviour::PLAYER.get(), nullptr);
    ASSERT_EQ(QVBehaviour::PLAYER->currentMode, 1);
    testing::internal::CaptureStdout();
    ASSERT_EQ(RunAutoplay(rt, options), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_NE(QVBehaviour::PLAYER->currentMode, 1);
}

}  // namespace
}  // namespace douse
