#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Screen.h"
#include "tests/game_player/PlayerFixture.h"

namespace douse::test {
namespace {

// Angles read back in [0, 360); compare modulo a turn.
float AngleDiff(float a, float b) {
    float d = std::fmod(a - b, 360.0f);
    if (d < -180) d += 360;
    if (d > 180) d -= 360;
    return d;
}

// Frames of 1/60 s in `seconds`, rounded.
int Frames(float seconds) { return static_cast<int>(std::lround(seconds * 60)); }

// A weapon change waits 0.3 s then 0.4 s; each wait ends on the first frame at or past
// its delay, so with 1/60 s frames the weapon is live 42 to 44 frames after the call.
constexpr int kLiveEarliest = 42, kLiveLatest = 44;

TEST_F(PlayerTest, FirstFrameEquipsTheDefaultWeaponsAndColoursTheWater) {
    LoadRig();
    ASSERT_NE(player(), nullptr);
    ASSERT_EQ(player()->character(), Find("Body")->GetComponent<Character>());
    ASSERT_EQ(player()->currentParticle.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(player()->currentParticle[static_cast<size_t>(i)].get(), WeaponObject(i));
    // The water starts at the middle of the gradient; the damage type waits for the slider.
    EXPECT_EQ(player()->mat->color, player()->gradient.Evaluate(0.5f));
    EXPECT_EQ(player()->_currentDamageType, DamageType::NEUTRAL);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(WeaponObject(i)->activeSelf());
}

TEST_F(PlayerTest, SwipePitchStaysWithinFortyDegreesAndYawIsFree) {
    LoadRig();
    game()->SetState(States::Playing);
    engine::Transform& body = player()->character()->transform();
    float s = static_cast<float>(engine::Screen::height()) / 2688.0f;
    // Pixels that turn the body by `degrees`.
    auto px = [s](float degrees) { return degrees * 10.0f * s; };
    struct Case {
        float dx, dy;
        float pitch, yaw;  // expected local Euler x and y after the swipe, from (0, 0)
    } cases[] = {
        {0, -px(25), 25, 0},      // finger down: pitch up within the band
        {0, -px(55), 40, 0},      // stops at +40
        {0, px(55), 320, 0},      // stops at -40
        {px(30), 0, 0, 30},
        {px(400), 0, 0, 40},      // more than a turn: not clamped
    };
    for (const Case& c : cases) {
        body.SetLocalEulerAngles({0, 0, 0});
        Swipe(c.dx, c.dy);
        engine::Vector3 e = body.localEulerAngles();
        EXPECT_NEAR(AngleDiff(e.x, c.pitch), 0, 0.05f) << c.dx << "," << c.dy;
        EXPECT_NEAR(AngleDiff(e.y, c.yaw), 0, 0.05f) << c.dx << "," << c.dy;
    }
    // Yaw keeps adding up swipe after swipe.
    body.SetLocalEulerAngles({0, 0, 0});
    for (int i = 0; i < 5; ++i) Swipe(px(100), 0);
    EXPECT_NEAR(AngleDiff(body.localEulerAngles().y, 500), 0, 0.1f);
}

TEST_F(PlayerTest, SwipesAimOnlyWhilePlaying) {
    LoadRig();
    engine::Transform& body = player()->character()->transform();
    for (States s : {States::Home, States::Win, States::Lose}) {
        game()->SetState(s);
        body.SetLocalEulerAngles({0, 0, 0});
        Swipe(200, -100);
        EXPECT_EQ(body.localEulerAngles(), engine::Vector3(0, 0, 0)) << ToString(s);
    }
    game()->SetState(States::Playing);
    Swipe(200, 0);
    EXPECT_GT(body.localEulerAngles().y, 1.0f);
}

TEST_F(PlayerTest, LeverFollowsTheSliderWhileTheHandHoldsIt) {
    LoadRig();
    Player* p = player();
    engine::Transform& lever = p->tempSwitch->transform();
    p->ChangeHandAngle();
    EXPECT_EQ(p->handObject->transform().parent(), &lever);
    struct Case {
        float value, z;
    } cases[] = {{0, 60}, {0.5f, 0}, {1, -60}};
    for (const Case& c : cases) {
        p->slider->SetValue(c.value);
        rt.Tick();
        EXPECT_NEAR(AngleDiff(lever.localEulerAngles().z, c.z), 0, 0.01f) << c.value;
    }
    // The hand on the lever takes aiming away until it lets go.
    EXPECT_FALSE(p->isControlled);
    p->LeaveHandle();
    EXPECT_TRUE(p->isControlled);
    EXPECT_FALSE(p->isMoving);
    p->slider->SetValue(0);
    rt.Tick();
    EXPECT_NEAR(AngleDiff(lever.localEulerAngles().z, -60), 0, 0.01f);
}

TEST_F(PlayerTest, WaterColourSetsTheDamageType) {
    LoadRig();
    Player* p = player();
    p->slider->SetValue(1);  // the slider's change calls ChangeWaterHeat
    EXPECT_EQ(p->mat->color, p->gradient.Evaluate(1));
    EXPECT_EQ(p->_currentDamageType, DamageType::FIRE);
    p->slider->SetValue(0);
    EXPECT_EQ(p->_currentDamageType, DamageType::FREEZE);
    // Red equal to blue counts as cold.
    p->gradient.SetKeys({{engine::Color(0.5f, 0.2f, 0.5f, 1), 0}}, {});
    p->ChangeWaterHeat();
    EXPECT_EQ(p->_currentDamageType, DamageType::FREEZE);
}

TEST_F(PlayerTest, PlayingSwitchesTheWeaponOnAfterTheHandAnimation) {
    LoadRig();
    Player* p = player();
    game()->SetState(States::Playing);
    EXPECT_TRUE(p->isRotating);
    // A second change meanwhile is ignored.
    p->ChangeMode(0);
    EXPECT_EQ(p->currentMode, 1);
    int frames = 0;
    while (!WeaponObject(1)->activeSelf() && frames < 120) {
        rt.Tick();
        ++frames;
    }
    EXPECT_GE(frames, kLiveEarliest);
    EXPECT_LE(frames, kLiveLatest);
    EXPECT_FALSE(p->isRotating);
    EXPECT_FALSE(WeaponObject(0)->activeSelf());
    // Leaving play switches it off at once.
    for (States s : {States::Lose, States::Home}) {
        game()->SetState(States::Playing);
        rt.RunFrames(kLiveLatest);
        ASSERT_TRUE(WeaponObject(1)->activeSelf());
        game()->SetState(s);
        EXPECT_FALSE(WeaponObject(1)->activeSelf()) << ToString(s);
    }
}

TEST_F(PlayerTest, ChangeEndingAfterPlayLeavesTheWeaponOff) {
    // The level ends while the hand is still on its way: the weapon must not come on
    // behind the win, lose or home menu, with or without the triple bonus.
    LoadRig();
    Player* p = player();
    for (bool triple : {false, true})
        for (States s : {States::Win, States::Lose, States::Home}) {
            p->SetTripleBonus(triple);
            game()->SetState(States::Playing);
            rt.RunFrames(kLiveEarliest - 2);
            game()->SetState(s);
            rt.RunFrames(kLiveLatest);
            EXPECT_FALSE(p->isRotating);
            for (int i = 0; i < 3; ++i) EXPECT_FALSE(WeaponObject(i)->activeSelf()) << ToString(s) << " " << triple;
        }
}

TEST_F(PlayerTest, ChangeModeTurnsTheSelectorFortyFiveDegreesPerSlot) {
    LoadRig(1);
    Player* p = player();
    game()->SetState(States::Playing);
    rt.RunFrames(Frames(1.8f));
    engine::Transform& head = p->head->transform();
    struct Case {
        int to;
        float turn;
    } cases[] = {{1, 0}, {0, -45}, {2, 90}, {0, -90}};
    for (const Case& c : cases) {
        float before = head.localEulerAngles().z;
        int from = p->currentMode;
        p->ChangeMode(c.to);
        EXPECT_FALSE(WeaponObject(from)->activeSelf());
        rt.RunFrames(Frames(1.8f));
        EXPECT_NEAR(AngleDiff(head.localEulerAngles().z, before + c.turn), 0, 0.01f) << from << "->" << c.to;
        EXPECT_EQ(p->currentMode, c.to);
        EXPECT_TRUE(WeaponObject(c.to)->activeSelf());
        // The hand is back beside the body, under it.
        EXPECT_EQ(p->handObject2->transform().parent(), &p->character()->transform());
    }
    // Outside the list: nothing happens.
    p->ChangeMode(3);
    p->ChangeMode(-1);
    EXPECT_FALSE(p->isRotating);
    EXPECT_EQ(p->currentMode, 0);
}

TEST_F(PlayerTest, TripleBonusSwitchesAllThreeWeapons) {
    LoadRig();
    Player* p = player();
    p->SetTripleBonus(true);
    game()->SetState(States::Playing);
    rt.RunFrames(kLiveLatest);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(WeaponObject(i)->activeSelf()) << i;
    rt.RunFrames(Frames(1.2f));
    p->ChangeMode(2);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(WeaponObject(i)->activeSelf()) << i;
    rt.RunFrames(kLiveEarliest - 1);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(WeaponObject(i)->activeSelf()) << i;
    rt.RunFrames(kLiveLatest - kLiveEarliest + 1);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(WeaponObject(i)->activeSelf()) << i;
    game()->SetState(States::Lose);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(WeaponObject(i)->activeSelf()) << i;
}

TEST_F(PlayerTest, StoredSlotsEquipThroughTheCatalogueAndReportUnknownKinds) {
    engine::Prefs::SetInt("SLOT11", 3);
    engine::Prefs::SetInt("SLOT21", 99);
    engine::Prefs::SetInt("SLOT31", 5);  // no entry in this rig's catalogue
    LoadRig();
    Player* p = player();
    EXPECT_EQ(p->currentParticle[0].get(), WeaponObject(2));
    EXPECT_EQ(p->currentParticle[1].get(), nullptr);
    EXPECT_EQ(p->currentParticle[2].get(), nullptr);
    EXPECT_EQ(log.Count("stored weapon slot 2 holds 99"), 1);
    EXPECT_EQ(log.Count("no entry for kind FISH"), 1);
    // An empty slot selected in play switches nothing on.
    game()->SetState(States::Playing);
    rt.RunFrames(kLiveLatest);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(WeaponObject(i)->activeSelf()) << i;
}

}  // namespace
}  // namespace douse::test
