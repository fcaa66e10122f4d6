// Jumps, rotations, punches and shakes.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/tween/Tween.h"

using namespace engine;
using namespace tween;

namespace {
constexpr float kTol = 1e-4f;
// Members are built in declaration order, so the runtime exists before the object is created in
// it. The seed set before each test gives the random shakes the same sequence on each run.
struct EffectsTest : ::testing::Test {
    Runtime rt;
    Transform& t = (new GameObject("obj"))->transform();
    void SetUp() override { Random::InitState(1234); }
};
}  // namespace

TEST_F(EffectsTest, JumpFollowsItsArcsAndLandsOnTheEnd) {
    t.SetPosition({0, 1, 0});
    int landed = 0;
    Tween jump = DOJump(t, {4, 1, 2}, 3.0f, 2, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++landed; });
    struct Sample {
        int frame;
        Vector3 expected;
    };
    // Two arcs over one second: peaks at a quarter and three quarters, touching down half way.
    const Sample samples[] = {{15, {1, 4, 0.5f}}, {30, {2, 1, 1}}, {45, {3, 4, 1.5f}}, {60, {4, 1, 2}}};
    // Samples hold absolute frame numbers while RunFrames takes a count, so the loop runs the
    // difference: 15 frames before each of the four samples.
    int frame = 0;
    for (const Sample& s : samples) {
        rt.RunFrames(s.frame - frame);
        frame = s.frame;
        Vector3 p = t.position();
        EXPECT_NEAR(p.x, s.expected.x, kTol) << s.frame;
        EXPECT_NEAR(p.y, s.expected.y, kTol) << s.frame;
        EXPECT_NEAR(p.z, s.expected.z, kTol) << s.frame;
    }
    EXPECT_EQ(landed, 1);
    EXPECT_EQ(t.position(), (Vector3{4, 1, 2}));
    EXPECT_FALSE(jump.IsActive());

    // A hop in place with the default ease rises and comes back exactly.
    float highest = 0;
    // The start height is 1, so the peak should reach 1 + 4 = 5. The eased motion may pass the
    // peak between two frames, hence the wider tolerance below.
    DOJump(t, t.position(), 4.0f, 1, 2.0f).OnUpdate([&] { highest = std::max(highest, t.position().y); });
    rt.RunFrames(120);
    EXPECT_NEAR(highest, 5.0f, 1e-2f);
    EXPECT_EQ(t.position(), (Vector3{4, 1, 2}));
}

TEST_F(EffectsTest, SnappingRoundsEveryWrite) {
    t.SetPosition({0, 0, 0});
    bool whole = true;
    DOJump(t, {7, 0, 3}, 2.5f, 3, 1.0f, true).OnUpdate([&] {
        Vector3 p = t.position();
        // One frame with a fraction clears the flag for good. Checking just the end would miss it,
        // since 7 and 3 are whole anyway.
        whole &= p.x == std::round(p.x) && p.y == std::round(p.y) && p.z == std::round(p.z);
    });
    DOScale(t, 2.0f, 1.0f);  // not snapped
    rt.RunFrames(30);
    // Half way with the default out-quadratic ease the scale is 1 + 0.75 = 1.75, which shows that
    // snapping belongs to the one jump and not to the transform.
    EXPECT_NE(t.localScale().x, std::round(t.localScale().x));
    rt.RunFrames(30);
    EXPECT_TRUE(whole);
    EXPECT_EQ(t.position(), (Vector3{7, 0, 3}));
}

TEST_F(EffectsTest, EulerRotationTakesTheShortWay) {
    t.SetLocalEulerAngles({0, 350, 0});
    DOLocalRotate(t, {0, 10, 0}, 1.0f).SetEase(Ease::Linear);
    rt.RunFrames(30);
    // From 350 to 10 the short way is 20 degrees through 0, so half time is the identity; the long
    // way round would be at 180 here.
    EXPECT_NEAR(Quaternion::Angle(t.localRotation(), Quaternion::identity()), 0.0f, 1e-2f);
    rt.RunFrames(30);
    EXPECT_NEAR(t.localEulerAngles().y, 10.0f, 1e-3f);

    // Beyond 360: the whole turn is played.
    t.SetLocalEulerAngles({0, 0, 0});
    DOLocalRotate(t, {0, 450, 0}, 1.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    rt.RunFrames(40);  // two thirds: 300 degrees
    EXPECT_NEAR(t.localEulerAngles().y, 300.0f, 1e-2f);
    rt.RunFrames(20);
    // 450 degrees ends one full turn past 90, and the angle reads back as 90.
    EXPECT_NEAR(t.localEulerAngles().y, 90.0f, 1e-2f);

    Quaternion target = Quaternion::Euler(30, 60, 0);
    DORotateQuaternion(t, target, 0.5f);
    rt.RunFrames(30);
    EXPECT_TRUE(t.rotation() == target);
}

TEST_F(EffectsTest, PunchSwingsAroundTheStartAndComesBackToRest) {
    // The boss summon: 0.1 on every axis, 2 s, vibrato 2, elasticity 0.25.
    t.SetLocalScale({1, 1, 1});
    // Start values outside the expected range, so the first update replaces both.
    float most = 0, least = 10;
    Tween punch = DOPunchScale(t, {0.1f, 0.1f, 0.1f}, 2.0f, 2, 0.25f).OnUpdate([&] {
        most = std::max(most, t.localScale().x);
        least = std::min(least, t.localScale().x);
    });
    // Two seconds are 120 frames, so the punch must still live at 119 and end on the next one.
    rt.RunFrames(119);
    EXPECT_TRUE(punch.IsActive());
    rt.RunFrames(1);
    EXPECT_FALSE(punch.IsActive());
    EXPECT_NEAR(most, 1.1f, 2e-3f);
    EXPECT_LT(least, 1.0f);
    EXPECT_GT(least, 1.0f - 0.1f * 0.25f - 1e-4f);  // the swing back is a quarter of the kick
    EXPECT_EQ(t.localScale(), (Vector3{1, 1, 1}));
}

TEST_F(EffectsTest, ShakeStaysWithinItsStrengthReplaysWithTheSeedAndEnds) {
    // The health bar's anchored position: 0.1 s, strength 30, vibrato 10, randomness 90.
    auto run = [&](uint64_t seed) {
        Random::InitState(seed);
        Vector2 anchored{100, 50};
        std::vector<Vector2> path;
        float widest = 0;
        // The lambdas refer to locals of this run. That holds because the tween lasts 0.1 s, six
        // frames, and ends inside RunFrames(6) before they go out of scope.
        Shake([&] { return anchored; }, [&](Vector2 v) { anchored = v; }, 0.1f, 30, 10, 90, false, true)
            .OnUpdate([&] {
                path.push_back(anchored);
                widest = std::max(widest, (anchored - Vector2{100, 50}).magnitude());
            });
        rt.RunFrames(6);
        EXPECT_EQ(anchored, (Vector2{100, 50}));
        EXPECT_LE(widest, 30.0f + 1e-3f);
        // Rules out a shake that passes the upper bound by not moving at all.
        EXPECT_GT(widest, 1.0f);
        return path;
    };
    auto a = run(7), b = run(7), c = run(8);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);

    t.SetLocalPosition({1, 2, 3});
    DOShakePosition(t, 0.5f, 1.0f);
    // Frame 10 of 30, so the position is still displaced; the remaining 20 bring it back to the
    // exact start.
    rt.RunFrames(10);
    EXPECT_NE(t.localPosition(), (Vector3{1, 2, 3}));
    rt.RunFrames(20);
    EXPECT_EQ(t.localPosition(), (Vector3{1, 2, 3}));
}

TEST_F(EffectsTest, ColourAndAlphaThroughGetterAndSetter) {
    Color c{1, 0, 0, 1};
    To<Color>([&] { return c; }, [&](Color v) { c = v; }, Color{0, 0, 1, 0}, 0.5f).SetEase(Ease::Linear);
    rt.RunFrames(15);
    EXPECT_NEAR(c.r, 0.5f, kTol);
    EXPECT_NEAR(c.b, 0.5f, kTol);
    EXPECT_NEAR(c.a, 0.5f, kTol);
    rt.RunFrames(15);
    EXPECT_EQ(c, (Color{0, 0, 1, 0}));

    Color img{0.2f, 0.4f, 0.6f, 1};
    ToAlpha([&] { return img; }, [&](Color v) { img = v; }, 0.0f, 0.5f).SetEase(Ease::Linear);
    rt.RunFrames(15);
    // The setter takes a whole Color, so the tween has to combine its alpha with the colour
    // currently read from the getter; one remembered from the start would put red back to 0.2.
    img.r = 0.9f;  // the other channels are not the tween's
    rt.RunFrames(15);
    EXPECT_EQ(img, (Color{0.9f, 0.4f, 0.6f, 0}));
}
