/*
 * Drives an on-screen joystick by feeding touches straight into its pan recogniser, so no frames
 * need to run between events. A listener stores the latest direction and the sequence of phases,
 * which the tests compare with the positions of the base and knob images. Distances are in
 * reference pixels, scaled by screen height over 2688.
 */
#include <gtest/gtest.h>

#include "platform/engine/Screen.h"
#include "tests/game_player/PlayerFixture.h"

namespace douse::test {
namespace {

class JoystickTest : public PlayerTest {
protected:
    // The holder is inactive before the component is added, so isStatic and both images are
    // assigned before creation reads them. A second call replaces the joystick pointer but keeps
    // the recorded phases.
    void Make(bool isStatic) {
        auto* canvas = new engine::GameObject("JoystickCanvas");
        auto* bg = new engine::GameObject("Base", &canvas->transform());
        auto* knob = new engine::GameObject("Knob", &canvas->transform());
        auto* holder = new engine::GameObject("Joystick", &canvas->transform());
        holder->SetActive(false);
        joystick = holder->AddComponent<UiJoystick>();
        joystick->isStatic = isStatic;
        joystick->iBg = bg->AddComponent<ui::Image>();
        joystick->iPoint = knob->AddComponent<ui::Image>();
        holder->SetActive(true);  // creation runs now, with the images set
        joystick->onMove.AddListener([this](engine::Vector2 d, e_Action a) {
            direction = d;
            phases.push_back(a);
        });
    }
    UiJoystick* joystick = nullptr;
    engine::Vector2 direction;
    std::vector<e_Action> phases;
};

TEST_F(JoystickTest, BaseFollowsOrStaysAndReportsTheDirection) {
    LoadRig();
    const float s = static_cast<float>(engine::Screen::height()) / 2688.0f;
    struct Case {
        bool isStatic;
        float baseX;   // reference pixels from the touch-down point
        float length;  // of the reported direction
    } cases[] = {{false, 300, 1.0f}, {true, 0, 2.5f}};
    // The finger ends 500 reference pixels from the start. A following base trails at 300, leaving
    // 200, the knob's limit: 200 / 200 = 1. A static base stays at 0, so the length is 500 / 200 =
    // 2.5: the knob is clamped, the reported direction is not.
    for (const Case& c : cases) {
        Make(c.isStatic);
        EXPECT_FALSE(joystick->iBg->gameObject().activeSelf());
        auto& pan = *joystick->pan();
        // The first movement begins the pan where the finger then is.
        pan.TouchDown(1, {99, 300});
        engine::Vector2 start{100, 300};
        pan.TouchMove(1, start);
        pan.TouchMove(1, start + engine::Vector2{500 * s, 0});
        EXPECT_TRUE(joystick->iBg->gameObject().activeSelf());
        EXPECT_NEAR(joystick->iBg->transform().position().x, start.x + c.baseX * s, 0.01f);
        // The knob never goes past its limit.
        float knob = joystick->iPoint->transform().position().x - joystick->iBg->transform().position().x;
        EXPECT_NEAR(knob, 200 * s, 0.01f);
        // Read before the touch ends, because each event overwrites direction.
        EXPECT_NEAR(direction.magnitude(), c.length, 1e-3f);
        pan.TouchUp(1, start + engine::Vector2{500 * s, 0});
        EXPECT_FALSE(joystick->iBg->gameObject().activeSelf());
        ASSERT_GE(phases.size(), 3u);
        EXPECT_EQ(phases.front(), e_Action::BEGAN);
        EXPECT_EQ(phases.back(), e_Action::ENDED);
        // Without this, front() in the second case would still see the first joystick's BEGAN.
        phases.clear();
    }
}

TEST_F(JoystickTest, InactiveJoystickIgnoresTouches) {
    LoadRig();
    Make(false);
    // Switched off only after creation, so the recogniser exists and still receives the touches.
    // The 100-pixel move far exceeds the single pixel that begins a pan in the test above.
    joystick->gameObject().SetActive(false);
    auto& pan = *joystick->pan();
    pan.TouchDown(1, {100, 100});
    pan.TouchMove(1, {200, 100});
    pan.TouchUp(1, {200, 100});
    EXPECT_TRUE(phases.empty());
    EXPECT_FALSE(joystick->_isPan);
}

}  // namespace
}  // namespace douse::test
