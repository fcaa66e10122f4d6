// Tween timing, easing, loops, delays, callbacks, kill/complete and time modes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/tween/Tween.h"

using namespace engine;
using namespace tween;

namespace {
constexpr float kTol = 1e-4f;

// Declared in dependency order: the runtime first, then the object made in it, then the reference
// to its transform. The reference dies with obj, so a test that destroys the object must not use t
// afterwards.
struct TweenTest : ::testing::Test {
    Runtime rt;
    GameObject* obj = new GameObject("obj");
    Transform& t = obj->transform();
};
}  // namespace

TEST(Ease, CurvesMatchTheirFormulas) {
    struct Case {
        Ease ease;
        float t, expected;
    };
    // Expected values follow from the curves: InOutCubic at 0.25 is 4 * 0.25^3 = 0.0625, OutSine
    // at 1/3 is sin(30 degrees) = 0.5, and OutBounce first touches 1 at 1/2.75.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},     {Ease::InQuad, 0.5f, 0.25f},       {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutQuad, 0.75f, 0.875f},  {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},   {Ease::InOutCubic, 0.25f, 0.0625f}, {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::OutSine, 1.0f / 3.0f, 0.5f}, {Ease::OutBounce, 1.0f / 2.75f, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f) << EaseName(c.ease) << " at " << c.t;
    // Every curve starts at 0 and ends at 1; Back and Elastic overshoot on the way.
    for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
        // The loop casts each integer from 0 to InOutBounce, so it depends on the enum being
        // contiguous with InOutBounce last; an ease added after it would go untested.
        auto e = static_cast<Ease>(i);
        EXPECT_EQ(Evaluate(e, 0.0f), 0.0f) << EaseName(e);
        EXPECT_EQ(Evaluate(e, 1.0f), 1.0f) << EaseName(e);
        EXPECT_EQ(EaseFromName(EaseName(e)), e);
    }
    EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1.0f);
    EXPECT_GT(Evaluate(Ease::OutElastic, 0.15f), 1.0f);
    EXPECT_FALSE(EaseFromName("Sideways").has_value());
}

TEST_F(TweenTest, MoveRunsForItsDurationWithTheDefaultEaseAndEndsExactly) {
    t.SetPosition({1, 2, 3});
    int completed = 0, killed = 0, updates = 0;
    Tween tw = DOMove(t, {7, 2, 3}, 1.0f).OnComplete([&] { ++completed; }).OnKill([&] { ++killed; })
                   .OnUpdate([&] { ++updates; });
    EXPECT_TRUE(tw.IsPlaying());
    rt.RunFrames(30);  // half way; the default ease is out-quadratic
    EXPECT_NEAR(t.position().x, 1 + 6 * 0.75f, kTol);
    // The percentage counts time, not eased progress: it reads 0.5 while the value has already
    // covered 75% of the way.
    EXPECT_NEAR(tw.ElapsedPercentage(), 0.5f, 1e-4f);
    rt.RunFrames(29);
    EXPECT_EQ(completed, 0);
    EXPECT_LT(t.position().x, 7.0f);
    rt.RunFrames(1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(killed, 1);  // auto-kill after completion
    // The finishing frame also reports an update, so there are 60 and not 59.
    EXPECT_EQ(updates, 60);
    EXPECT_EQ(t.position(), (Vector3{7, 2, 3}));
    EXPECT_FALSE(tw.IsActive());
    // A dead handle is safe to use and reads as inactive.
    tw.SetEase(Ease::Linear).OnComplete([&] { ++completed; }).Kill();
    tw.Complete();
    rt.RunFrames(5);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(tw.Elapsed(), 0.0f);
}

TEST_F(TweenTest, AxisAndLocalTweensLeaveTheOtherAxesAlone) {
    auto* child = new GameObject("child", &t);
    t.SetPosition({10, 0, 0});
    child->transform().SetLocalPosition({1, 1, 1});
    DOLocalMoveY(child->transform(), 5, 0.5f).SetEase(Ease::Linear);
    DOScaleX(t, 3, 0.5f).SetEase(Ease::Linear);
    rt.RunFrames(15);
    // Writes x and z half way through. The tween must set only y; one that stored the whole vector
    // at its start would put them back to 1.
    child->transform().SetLocalPosition({4, child->transform().localPosition().y, 4});  // moved meanwhile
    rt.RunFrames(15);
    EXPECT_EQ(child->transform().localPosition(), (Vector3{4, 5, 4}));
    EXPECT_EQ(t.localScale(), (Vector3{3, 1, 1}));
}

TEST_F(TweenTest, LoopsRestartYoyoAndEndless) {
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        // Frames are absolute. On a loop boundary Restart already shows the next loop's start, so
        // frame 30 reads 0, while Yoyo turns there and reads 1. At frame 54 the second yoyo loop
        // is 24/30 done, giving 1 - 0.8 = 0.2.
        std::vector<std::pair<int, float>> samples;  // frame -> value
        int stepsAtEnd;
        float endValue;
    };
    // 0.5 s loops, linear, from 0 to 1.
    const Case cases[] = {
        {"restart x3", 3, LoopType::Restart, {{15, 0.5f}, {30, 0.0f}, {45, 0.5f}, {75, 0.5f}}, 3, 1.0f},
        {"yoyo x2", 2, LoopType::Yoyo, {{15, 0.5f}, {30, 1.0f}, {45, 0.5f}, {54, 0.2f}}, 2, 0.0f},
        {"yoyo x3", 3, LoopType::Yoyo, {{45, 0.5f}, {75, 0.5f}}, 3, 1.0f},
    };
    for (const Case& c : cases) {
        // The value and the counters are fresh for each case. The tween's lambdas refer to them,
        // and it kills itself on completion before they go out of scope.
        float v = 0;
        int steps = 0, completed = 0;
        Tween tw = To<float>([&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.5f)
                       .SetEase(Ease::Linear)
                       .SetLoops(c.loops, c.type)
                       .OnStepComplete([&] { ++steps; })
                       .OnComplete([&] { ++completed; });
        int frame = 0;
        for (auto [f, expected] : c.samples) {
            rt.RunFrames(f - frame);
            frame = f;
            EXPECT_NEAR(v, expected, kTol) << c.name << " frame " << f;
        }
        // Stops one frame short of the end: restart x3 has 90 frames and was last sampled at 75,
        // so 14 run here and the single frame below must complete it.
        rt.RunFrames(c.loops * 30 - frame - 1);
        EXPECT_EQ(completed, 0) << c.name;
        rt.RunFrames(1);
        EXPECT_EQ(completed, 1) << c.name;
        EXPECT_EQ(steps, c.stepsAtEnd) << c.name;
        EXPECT_FLOAT_EQ(v, c.endValue) << c.name;
        EXPECT_FALSE(tw.IsActive()) << c.name;
    }

    // Without end: still going after many loops; Complete leaves it alone, Kill stops it.
    float v = 0;
    int steps = 0;
    Tween endless = To<float>([&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.5f)
                        .SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).OnStepComplete([&] { ++steps; });
    // 615 frames are 20 whole loops of 30 plus half a loop, hence 20 steps and a value of 0.5.
    rt.RunFrames(600 + 15);
    EXPECT_NEAR(v, 0.5f, kTol);
    EXPECT_EQ(steps, 20);
    endless.Complete();
    EXPECT_TRUE(endless.IsPlaying());
    endless.Kill();
    rt.RunFrames(10);
    EXPECT_NEAR(v, 0.5f, kTol);
}

TEST_F(TweenTest, DelayReadsTheStartValueWhenTheTweenStarts) {
    t.SetLocalScale({1, 1, 1});
    int startedAt = -1;
    DOScale(t, 3.0f, 0.5f).SetEase(Ease::Linear).SetDelay(0.5f).OnStart([&] { startedAt = Time::frameCount(); });
    rt.RunFrames(10);
    t.SetLocalScale({2, 2, 2});  // changed during the delay: the tween starts from here
    rt.RunFrames(20);
    // The 0.5 s delay is 30 frames. The start fires on the frame that ends the delay, and that
    // frame makes no progress yet, so the scale below is still 2.
    EXPECT_EQ(startedAt, 30);
    EXPECT_EQ(t.localScale(), (Vector3{2, 2, 2}));
    rt.RunFrames(15);
    // Half of the way from 2 to 3. Had the start been read at creation, the value would be 2.0.
    EXPECT_NEAR(t.localScale().x, 2.5f, kTol);
    rt.RunFrames(15);
    EXPECT_EQ(t.localScale(), (Vector3{3, 3, 3}));
}

TEST_F(TweenTest, ChainedFromCompletionStartsWhereTheFirstEndedOnTheNextFrame) {
    // The bottle pulse: up by 2, then down from wherever that left it.
    t.SetLocalScale({1, 1, 1});
    int secondStartFrame = -1;
    DOScale(t, Vector3{3, 3, 3}, 0.05f).SetEase(Ease::Linear).OnComplete([&] {
        Vector3 s = t.localScale();
        // The end is an absolute value computed from the first tween's result: 3 - 1.5 = 1.5 on x
        // and z, 3 - 1.75 = 1.25 on y.
        DOScale(t, s - Vector3{1.5f, 1.75f, 1.5f}, 0.05f).SetEase(Ease::Linear).OnStart([&] {
            secondStartFrame = Time::frameCount();
        });
    });
    rt.RunFrames(3);
    EXPECT_EQ(t.localScale(), (Vector3{3, 3, 3}));
    EXPECT_EQ(secondStartFrame, -1);
    rt.RunFrames(3);
    // Created during frame 3, the second tween is left out of that frame. It starts on frame 4 and
    // its own 3 frames end on frame 6, with no frame lost between the two.
    EXPECT_EQ(secondStartFrame, 4);
    EXPECT_NEAR(t.localScale().x, 1.5f, kTol);
    EXPECT_NEAR(t.localScale().y, 1.25f, kTol);
}

TEST_F(TweenTest, RelativeEndCountsFromTheStart) {
    t.SetLocalPosition({1, 1, 1});
    DOLocalMove(t, {0, 2, 0}, 0.5f).SetRelative();
    rt.RunFrames(30);
    EXPECT_EQ(t.localPosition(), (Vector3{1, 3, 1}));
}

TEST_F(TweenTest, KillAndCompleteByTargetWithAndWithoutCallbacks) {
    auto* other = new GameObject("other");
    struct Counts {
        int complete = 0, kill = 0;
    };
    // [&c] refers to the caller's Counts, not to the parameter, so the callbacks stay valid after
    // this returns for as long as the Counts live. Each one must therefore outlive its tween.
    auto track = [](Tween tw, Counts& c) {
        tw.OnComplete([&c] { ++c.complete; }).OnKill([&c] { ++c.kill; });
    };

    // Kill: the target's tweens stop where they are, kill callbacks run, others go on.
    Counts move, scale, elsewhere;
    track(DOMove(t, {10, 0, 0}, 1.0f).SetEase(Ease::Linear), move);
    track(DOScale(t, 5.0f, 1.0f), scale);
    track(DOMove(other->transform(), {10, 0, 0}, 1.0f).SetEase(Ease::Linear), elsewhere);
    rt.RunFrames(30);
    EXPECT_EQ(DOKill(t), 2);
    EXPECT_EQ(move.kill, 1);
    EXPECT_EQ(scale.kill, 1);
    EXPECT_EQ(move.complete, 0);
    rt.RunFrames(30);
    EXPECT_NEAR(t.position().x, 5.0f, kTol);
    EXPECT_EQ(other->transform().position().x, 10.0f);
    EXPECT_EQ(elsewhere.complete, 1);

    // Kill with complete: end values and completion callbacks first.
    Counts c1;
    track(DOMove(t, {-4, 0, 0}, 1.0f), c1);
    rt.RunFrames(1);
    DOKill(t, true);
    EXPECT_EQ(t.position().x, -4.0f);
    EXPECT_EQ(c1.complete, 1);
    EXPECT_EQ(c1.kill, 1);

    // Complete without callbacks (the boss bar before a new shake): end value, no
    // completion callback; the auto-kill still reports the kill.
    Counts c2, c3;
    track(DOMove(t, {8, 0, 0}, 1.0f), c2);
    EXPECT_EQ(DOComplete(t), 1);  // even before its first update
    EXPECT_EQ(t.position().x, 8.0f);
    EXPECT_EQ(c2.complete, 0);
    EXPECT_EQ(c2.kill, 1);
    track(DOMove(t, {9, 0, 0}, 1.0f), c3);
    DOComplete(t, true);
    EXPECT_EQ(c3.complete, 1);

    // Generic tweens are reached through the target they were given.
    float fill = 0;
    Counts c4;
    auto* image = obj->AddComponent<EmptyComponent>();
    // A generic tween is given just a getter and a setter, so SetTarget has to name what it
    // belongs to. Matching is by that exact pointer: the object owning the component finds
    // nothing.
    track(To<float>([&] { return fill; }, [&](float v) { fill = v; }, 1.0f, 1.0f).SetTarget(image), c4);
    EXPECT_EQ(Kill(obj), 0);  // the object is not the target
    EXPECT_EQ(Kill(image), 1);
    EXPECT_EQ(c4.kill, 1);
    EXPECT_EQ(TweenManager::Current().CountActive(), 0);
}

TEST_F(TweenTest, DestroyedTargetOrLinkEndsTheTweenQuietly) {
    int callbacks = 0;
    Tween onTarget = DOMove(t, {5, 0, 0}, 1.0f)
                         .OnUpdate([&] { ++callbacks; })
                         .OnComplete([&] { ++callbacks; })
                         .OnKill([&] { ++callbacks; });
    auto* owner = (new GameObject("owner"))->AddComponent<EmptyComponent>();
    auto* keeper = new GameObject("keeper");
    // Its target, keeper, survives the test; it is the link to owner, destroyed below, that has to
    // end this one.
    Tween linked = DOMove(keeper->transform(), {5, 0, 0}, 1.0f).SetLink(owner).OnKill([&] { ++callbacks; });
    rt.RunFrames(10);
    // The update callback has run during the first ten frames, so the count starts afresh to see
    // only what the destruction causes.
    callbacks = 0;
    DestroyImmediate(obj);
    DestroyImmediate(&owner->gameObject());
    float keptX = keeper->transform().position().x;
    rt.RunFrames(120);
    EXPECT_EQ(callbacks, 0);
    EXPECT_FALSE(onTarget.IsActive());
    EXPECT_FALSE(linked.IsActive());
    EXPECT_EQ(keeper->transform().position().x, keptX);
    onTarget.Kill(true);  // safe on a dead tween
}

TEST_F(TweenTest, RealTimeTweensRunAtTimeScaleZero) {
    auto* other = new GameObject("other");
    rt.SetTimeScale(0);
    int done = 0;
    // Runs on unscaled time, so it finishes in 60 frames while the plain tween below stands still.
    DOScale(t, 2.0f, 1.0f).SetUpdate(true).OnComplete([&] { ++done; });
    DOScale(other->transform(), 2.0f, 1.0f);
    rt.RunFrames(60);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(t.localScale(), (Vector3{2, 2, 2}));
    EXPECT_EQ(other->transform().localScale(), (Vector3{1, 1, 1}));
    rt.SetTimeScale(0.5f);
    rt.RunFrames(60);
    EXPECT_NEAR(other->transform().localScale().x, 1.75f, kTol);  // half a second of game time
}

TEST_F(TweenTest, PauseRestartAndCallbackOrder) {
    std::vector<std::string> log;
    float v = 0;
    Tween tw = To<float>([&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.1f)
                   .SetEase(Ease::Linear)
                   .SetAutoKill(false)
                   .OnStart([&] { log.push_back("start"); })
                   .OnStepComplete([&] { log.push_back("step"); })
                   .OnComplete([&] { log.push_back("complete"); })
                   .OnKill([&] { log.push_back("kill"); });
    // The tween has six frames in all: three before the pause and three after it. The ten paused
    // frames must not count.
    rt.RunFrames(3);
    tw.Pause();
    rt.RunFrames(10);
    EXPECT_NEAR(v, 0.5f, kTol);
    tw.Play();
    rt.RunFrames(3);
    EXPECT_TRUE(tw.IsComplete());
    EXPECT_TRUE(tw.IsActive());  // auto-kill off
    tw.Restart();
    // Restart writes the start value at once, without waiting for a frame.
    EXPECT_EQ(v, 0.0f);
    rt.RunFrames(6);
    tw.Kill();
    // The start is reported once although the tween is restarted. The step comes before the
    // completion, and the kill comes only from the explicit call because auto-kill is off.
    EXPECT_EQ(log, (std::vector<std::string>{"start", "step", "complete", "step", "complete", "kill"}));
}
