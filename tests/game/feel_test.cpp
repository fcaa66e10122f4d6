// The game's feedback on the real scene: music per screen, haptics per event (and the
// player's switch), a camera shake that fades in frames and leaves the aim alone, and
// the win confetti's life.
#include <gtest/gtest.h>

#include <memory>

#include "app/Startup.h"
#include "game/flow/Flow.h"
#include "game/flow/GameFeel.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/render/Components.h"
#include "platform/sdk/haptics/Haptics.h"
#include "services/QVDataManager.h"
#include "services/QVManager.h"

namespace douse {
namespace {

using States = Game::States;
using Impact = GameFeel::Impact;
namespace Haptics = sdk::Haptics;

class FeelTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Prefs::DeleteAll(); }

    void Boot(int level = 0) {
        if (level > 0) engine::Prefs::SetInt("LEVEL1", level);
        rt.reset();
        engine::Random::InitState(7);
        rt = std::make_unique<engine::Runtime>();
        ASSERT_TRUE(StartGame(*rt));
        for (int i = 0; i < 600 && !(game() && game()->state() == States::Home); ++i) rt->Tick();
        ASSERT_EQ(game()->state(), States::Home);
        ASSERT_NE(feel(), nullptr);
    }
    Game* game() const { return QVBehaviour::GAME.get(); }
    GameFeel* feel() const { return GameFeel::Instance(); }

    engine::LogCapture log;
    std::unique_ptr<engine::Runtime> rt;
};

TEST_F(FeelTest, EachScreenHasItsOwnMusic) {
    Boot();
    EXPECT_EQ(feel()->currentMusic(), "HomeTheme");
    game()->SetState(States::Playing);
    EXPECT_EQ(feel()->currentMusic(), "LevelTheme");
    game()->SetState(States::Home);
    EXPECT_EQ(feel()->currentMusic(), "HomeTheme");

    Boot(6);  // a boss level
    ASSERT_TRUE(game()->map && game()->map->isBoss);
    game()->SetState(States::Playing);
    EXPECT_EQ(feel()->currentMusic(), "BossTheme");
    EXPECT_EQ(log.Count("MUSIC NOT FOUND"), 0);
}

TEST_F(FeelTest, ImpactsVibrateWithTheirPresetsOnlyWhenThePlayerAllowsIt) {
    Boot();
    gearvane::QVDataManager* data = gearvane::QVManager::instance->dataManager.get();
    ASSERT_NE(data, nullptr);
    data->SetVibration(true);
    struct Case {
        Impact impact;
        int preset;
    };
    const Case cases[] = {{Impact::Burst, 4}, {Impact::BigBurst, 5}, {Impact::Kill, 5}, {Impact::BossHit, 6}, {Impact::BossKill, 6}};
    for (const Case& c : cases) {
        Haptics::ClearHistory();
        rt->RunFrames(30);  // past every throttle
        GameFeel::Hit(c.impact);
        ASSERT_EQ(Haptics::History().size(), 1u) << static_cast<int>(c.impact);
        EXPECT_EQ(Haptics::History().back().preset, c.preset) << static_cast<int>(c.impact);
    }
    // A burst on every frame still buzzes at most once in its throttle interval.
    Haptics::ClearHistory();
    rt->RunFrames(30);
    for (int i = 0; i < 5; ++i) {
        GameFeel::Hit(Impact::Burst);
        rt->Tick();
    }
    EXPECT_EQ(Haptics::History().size(), 1u);

    data->SetVibration(false);
    Haptics::ClearHistory();
    rt->RunFrames(30);
    for (const Case& c : cases) GameFeel::Hit(c.impact);
    EXPECT_TRUE(Haptics::History().empty());
}

TEST_F(FeelTest, ShakeMovesOnlyTheDrawnViewAndFadesWithinItsDuration) {
    Boot();
    render::Camera* cam = render::Camera::main();
    ASSERT_NE(cam, nullptr);
    const engine::Vector3 aimFrom = cam->transform().position();
    GameFeel::Hit(Impact::Kill);  // kills buzz but do not shake
    rt->Tick();
    EXPECT_EQ(cam->shakeOffset, engine::Vector3::zero());

    GameFeel::Hit(Impact::BossHit);
    rt->Tick();
    EXPECT_GT(cam->shakeOffset.magnitude(), 0.0f);
    EXPECT_LE(cam->shakeOffset.magnitude(), 0.1f * 1.5f);
    EXPECT_EQ(cam->transform().position(), aimFrom);
    // A weaker shake does not cut a stronger one short.
    const float strength = feel()->shakeStrength();
    GameFeel::Hit(Impact::Burst);
    EXPECT_FLOAT_EQ(feel()->shakeStrength(), strength);
    rt->RunFrames(14);  // 0.22 s at 60 frames a second, and one more
    EXPECT_EQ(cam->shakeOffset, engine::Vector3::zero());
}

TEST_F(FeelTest, AWinThrowsConfettiThatIsGoneInAFewSeconds) {
    Boot();
    EXPECT_EQ(feel()->confettiCount(), 0);
    game()->SetState(States::Playing);
    rt->Tick();
    game()->Win();
    EXPECT_GT(feel()->confettiCount(), 0);
    rt->RunFrames(4 * 60);
    EXPECT_EQ(feel()->confettiCount(), 0);
}

}  // namespace
}  // namespace douse
