// Haptics service: gates, per-key throttles and the SmartImpact boundaries.
#include <gtest/gtest.h>

#include "platform/engine/Runtime.h"
#include "platform/sdk/haptics/Haptics.h"
#include "services/QVDataManager.h"
#include "services/QVManager.h"
#include "services/VibrationManager.h"

using namespace engine;
using namespace gearvane;
namespace Haptics = sdk::Haptics;

namespace {

// Builds just the managers that vibration needs, without the analytics fixture. The runtime is a
// member, so it exists before SetUp creates the game object.
class VibrationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The history does not belong to the fixture, so calls left by an earlier test would be
        // counted here.
        Haptics::ClearHistory();
        auto* root = new GameObject("QVManager");
        manager = root->AddComponent<QVManager>();
        // Works on a copy of the manager's configuration and keeps a pointer to that same copy, so
        // a test can flip Vibration while it runs.
        auto cfg = std::make_shared<QVConfig>(*manager->qvConfig);
        cfg->Vibration = true;
        config = cfg;
        manager->qvConfig = cfg;
        data = root->AddComponent<QVDataManager>();
        vibration = root->AddComponent<VibrationManager>();
        data->SetVibration(true);
    }
    std::vector<int> Presets() const {
        std::vector<int> out;
        for (auto& c : Haptics::History()) out.push_back(c.preset);
        return out;
    }
    Runtime rt;
    QVManager* manager = nullptr;
    QVDataManager* data = nullptr;
    VibrationManager* vibration = nullptr;
    std::shared_ptr<QVConfig> config;
};

}  // namespace

TEST_F(VibrationTest, ThrottlePerKeyAndPreset) {
    vibration->LightImpact();
    vibration->LightImpact();          // same key, same instant: dropped
    vibration->LightImpact(0.03f, "b");  // another key
    // The stored key joins the preset's name and the caller's key, as "LightImpact-b" below shows,
    // so presets do not throttle each other.
    vibration->MediumImpact();          // another preset
    EXPECT_EQ(Presets(), (std::vector<int>{4, 4, 5}));
    rt.RunFrames(1);  // 0.0167 s: still inside 0.03
    vibration->LightImpact();
    EXPECT_EQ(Presets().size(), 3u);
    rt.RunFrames(1);  // 0.033 s
    vibration->LightImpact();
    EXPECT_EQ(Presets().size(), 4u);
    vibration->CustomVibration(0.5f, 0.2f, 0.1f, 0.03f, "hose");
    ASSERT_EQ(Haptics::History().back().preset, -1);
    EXPECT_FLOAT_EQ(Haptics::History().back().duration, 0.1f);
    EXPECT_TRUE(vibration->vibrations().count("hose"));  // no prefix for the custom one
    EXPECT_TRUE(vibration->vibrations().count("LightImpact-b"));
}

// Turns off one switch at a time, the stored setting first and then the configuration. A blocked
// call must leave no entry either, or it could throttle the next one.
TEST_F(VibrationTest, SwitchedOffNothingVibratesNorIsStored) {
    data->SetVibration(false);
    vibration->HeavyImpact();
    data->SetVibration(true);
    config->Vibration = false;
    vibration->HeavyImpact();
    EXPECT_TRUE(Haptics::History().empty());
    EXPECT_TRUE(vibration->vibrations().empty());
}

// The upper ends belong to the weaker preset: 0.33 still gives 4 and 0.66 still gives 5.
TEST_F(VibrationTest, SmartImpactBoundariesAreStrict) {
    struct Case {
        float impact;
        int preset;
    };
    for (Case c : {Case{0.0f, 4}, Case{0.33f, 4}, Case{0.34f, 5}, Case{0.5f, 5}, Case{0.66f, 5}, Case{0.67f, 6}, Case{1.0f, 6}}) {
        Haptics::ClearHistory();
        // No frame runs between the cases, so a zero interval and a separate key for each impact
        // keep the throttle out of the result.
        vibration->SmartImpact(c.impact, 0.0f, std::to_string(c.impact));
        ASSERT_EQ(Presets().size(), 1u) << c.impact;
        EXPECT_EQ(Presets()[0], c.preset) << c.impact;
    }
}
