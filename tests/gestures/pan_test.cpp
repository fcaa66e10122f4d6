// Pan gesture recognition and the touch processor.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Input.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/gestures/Gestures.h"

using namespace engine;
using namespace gestures;

namespace {
using Type = PointerEvent::Type;

// A copy of what the gesture reported at one moment. Comparison is exact, without tolerance, which
// works because the tests send small whole coordinates.
struct Update {
    GestureState state;
    Vector2 focus, delta;
    bool operator==(const Update& o) const { return state == o.state && focus == o.focus && delta == o.delta; }
};
std::ostream& operator<<(std::ostream& os, const Update& u) {
    return os << StateName(u.state) << " focus(" << u.focus.x << "," << u.focus.y << ") delta(" << u.delta.x << ","
              << u.delta.y << ")";
}

struct PanTest : ::testing::Test {
    Runtime rt;
    std::shared_ptr<PanGesture> pan = std::make_shared<PanGesture>();
    std::vector<Update> updates;

    void SetUp() override {
        // Values are copied inside the callback because one event can raise two updates (Began,
        // then Executing); reading the pan after Send would show just the last of them.
        pan->StateUpdated.AddListener([this](Gesture& g) { updates.push_back({g.state(), g.focus(), g.delta()}); });
        // The processor does not keep the gesture alive. The fixture's shared pointer does, which
        // the lifetime test relies on when it resets it.
        TouchProcessor::Instance().AddGesture(pan);
    }
    // One event per frame, through the input queue as the window layer sends them.
    void Send(Type type, float x, float y, int id = 0) {
        // Push only queues the event; Tick handles it. With one Tick for each Send, the number of
        // Sends so far is also the frame number.
        rt.Service<InputQueue>().Push({type, id, {x, y}});
        rt.Tick();
    }
};
}  // namespace

TEST_F(PanTest, BelowTheThresholdNothingBeginsAndTheLiftFails) {
    pan->thresholdPixels = 10;
    Send(Type::Down, 100, 100);
    Send(Type::Move, 104, 103);  // 5 px
    Send(Type::Up, 104, 103);
    // The short move raises no update of its own. The lift turns Possible into Failed and reports
    // the whole movement since the touch came down, (4, 3).
    EXPECT_EQ(updates, (std::vector<Update>{{GestureState::Possible, {100, 100}, {0, 0}},
                                            {GestureState::Failed, {104, 103}, {4, 3}}}));
    EXPECT_EQ(pan->state(), GestureState::Failed);

    // Past the threshold it begins, with all the movement since the touch came down.
    updates.clear();
    Send(Type::Down, 100, 100);
    // The offset (6, 8) is exactly 10 px long, so reaching the threshold is enough; it need not be
    // exceeded.
    Send(Type::Move, 106, 108);
    ASSERT_EQ(updates.size(), 3u);
    // Began and Executing come from the same move and carry the same delta. A listener that adds
    // up deltas must take one of the two states, or it counts this movement twice.
    EXPECT_EQ(updates[1], (Update{GestureState::Began, {106, 108}, {6, 8}}));
    EXPECT_EQ(updates[2], (Update{GestureState::Executing, {106, 108}, {6, 8}}));
}

TEST_F(PanTest, ZeroThresholdExecutesFromTheFirstMovementWithPerUpdateDeltas) {
    Send(Type::Down, 200, 300);
    Send(Type::Move, 203, 296);
    Send(Type::Move, 213, 296);
    Send(Type::Move, 213, 301);
    Send(Type::Up, 213, 301);
    // Five events give six updates, as the first move raises both Began and Executing. Later
    // deltas run from the previous focus, not from the start: 213 - 203 = 10, then 301 - 296 = 5.
    // The lift adds no movement.
    const std::vector<Update> expected = {
        {GestureState::Possible, {200, 300}, {0, 0}},
        {GestureState::Began, {203, 296}, {3, -4}},
        {GestureState::Executing, {203, 296}, {3, -4}},
        {GestureState::Executing, {213, 296}, {10, 0}},
        {GestureState::Executing, {213, 301}, {0, 5}},
        {GestureState::Ended, {213, 301}, {0, 0}},
    };
    EXPECT_EQ(updates, expected);
    EXPECT_EQ(pan->state(), GestureState::Ended);
    EXPECT_EQ(pan->startFocus(), (Vector2{200, 300}));
    EXPECT_EQ(pan->trackedTouchCount(), 0);

    // The next touch starts afresh.
    updates.clear();
    Send(Type::Down, 10, 10);
    EXPECT_EQ(updates, (std::vector<Update>{{GestureState::Possible, {10, 10}, {0, 0}}}));
}

TEST_F(PanTest, UpdatesComeInTheInputStageBeforeTheFrameHooks) {
    struct Reader : Component {
        std::shared_ptr<PanGesture> pan;
        std::vector<GestureState> seen;
        void Update() override { seen.push_back(pan->state()); }
    };
    auto* reader = (new GameObject("reader"))->AddComponent<Reader>();
    // Must be set before the first Tick, since Reader's Update dereferences it.
    reader->pan = pan;
    int frameOfBegin = -1;
    pan->StateUpdated.AddListener([&](Gesture& g) {
        if (g.state() == GestureState::Began) frameOfBegin = Time::frameCount();
    });
    Send(Type::Down, 0, 0);
    Send(Type::Move, 5, 0);
    // Down is handled in frame 1 and Move in frame 2, so the callback already sees the number of
    // the running frame.
    EXPECT_EQ(frameOfBegin, 2);
    // The reader never sees Began: the gesture has moved on to Executing before Update runs. Code
    // that needs the beginning has to listen to StateUpdated instead of polling the state.
    EXPECT_EQ(reader->seen, (std::vector<GestureState>{GestureState::Possible, GestureState::Executing}));

    // Several events queued in one frame are handled in order within it.
    updates.clear();
    auto& queue = rt.Service<InputQueue>();
    queue.Push({Type::Move, 0, {8, 0}});
    queue.Push({Type::Move, 0, {9, 1}});
    queue.Push({Type::Up, 0, {9, 1}});
    rt.Tick();
    ASSERT_EQ(updates.size(), 3u);
    // Measured from (5, 0), where the previous frame left the touch.
    EXPECT_EQ(updates[0].delta, (Vector2{3, 0}));
    EXPECT_EQ(updates[1].delta, (Vector2{1, 1}));
    EXPECT_EQ(updates[2].state, GestureState::Ended);
}

TEST_F(PanTest, SecondFingerIsIgnoredByASingleTouchPanAndAveragedByATwoTouchPan) {
    auto two = std::make_shared<PanGesture>();
    two->maximumTouches = 2;
    std::vector<Update> twoUpdates;
    two->StateUpdated.AddListener([&](Gesture& g) { twoUpdates.push_back({g.state(), g.focus(), g.delta()}); });
    TouchProcessor::Instance().AddGesture(two);

    Send(Type::Down, 100, 100, 1);
    Send(Type::Move, 110, 100, 1);
    Send(Type::Down, 300, 100, 2);  // the focus of the two-finger pan jumps, but that is no movement
    // The focus is the average of both fingers. The second touch moved it from (110, 100) to (205,
    // 100) without a delta; this move takes it to (205, 110), a delta of (0, 10). The next one
    // shifts one finger by 10, so the average moves by 5.
    Send(Type::Move, 300, 120, 2);
    Send(Type::Move, 120, 100, 1);
    Send(Type::Up, 300, 120, 2);    // one finger stays: the two-finger pan goes on
    Send(Type::Move, 125, 100, 1);
    Send(Type::Up, 125, 100, 1);

    std::vector<Vector2> oneDeltas, twoDeltas;
    // Began is left out because it repeats the delta of the first Executing.
    for (auto& u : updates)
        if (u.state == GestureState::Executing) oneDeltas.push_back(u.delta);
    for (auto& u : twoUpdates)
        if (u.state == GestureState::Executing) twoDeltas.push_back(u.delta);
    EXPECT_EQ(oneDeltas, (std::vector<Vector2>{{10, 0}, {10, 0}, {5, 0}}));
    EXPECT_EQ(twoDeltas, (std::vector<Vector2>{{10, 0}, {0, 10}, {5, 0}, {5, 0}}));
    // Index 3 follows Possible, Began and the first Executing, so the second finger's Down raised
    // no update in between.
    EXPECT_EQ(twoUpdates[3].focus, (Vector2{205, 110}));
    EXPECT_EQ(updates.back().state, GestureState::Ended);
    EXPECT_EQ(twoUpdates.back().state, GestureState::Ended);
}

TEST_F(PanTest, TouchesOverTheUiAndCancelledTouches) {
    auto& processor = TouchProcessor::Instance();
    processor.SetUiHitTest([](Vector2 p) { return p.y < 100; });  // a button bar along the bottom
    auto overUi = std::make_shared<PanGesture>();
    overUi->receivesTouchesOverUi = true;
    int overUiUpdates = 0;
    overUi->StateUpdated.AddListener([&](Gesture&) { ++overUiUpdates; });
    processor.AddGesture(overUi);
    std::vector<bool> seenOverUi;
    processor.PointerEvents.AddListener([&](const PointerEvent&, bool ui) { seenOverUi.push_back(ui); });

    Send(Type::Down, 50, 50);
    // The hit test would say no at y 400, yet the flag stays true for the move and the lift: it is
    // settled when the touch comes down.
    Send(Type::Move, 50, 400);  // dragged off the button: still the button's touch
    Send(Type::Up, 50, 400);
    EXPECT_TRUE(updates.empty());
    // Possible, Began, Executing and Ended.
    EXPECT_EQ(overUiUpdates, 4);
    EXPECT_EQ(seenOverUi, (std::vector<bool>{true, true, true}));

    // A cancelled touch ends a running pan.
    Send(Type::Down, 50, 500);
    Send(Type::Move, 60, 500);
    Send(Type::Cancel, 60, 500);
    ASSERT_FALSE(updates.empty());
    // The pan had already begun, so the cancel gives Ended, as a lift would.
    EXPECT_EQ(updates.back().state, GestureState::Ended);
    EXPECT_TRUE(processor.touches().empty());
}

TEST_F(PanTest, MarkersAndGestureLifetime) {
    auto& processor = TouchProcessor::Instance();
    EXPECT_TRUE(processor.showTouches());
    processor.SetShowTouches(false);
    EXPECT_FALSE(processor.showTouches());

    Send(Type::Down, 10, 20, 3);
    Send(Type::Move, 15, 25, 3);
    ASSERT_EQ(processor.touches().size(), 1u);
    // The list is not indexed by pointer id: touch 3 sits at index 0. Its position follows the
    // moves while startPosition stays where it came down.
    EXPECT_EQ(processor.touches()[0].position, (Vector2{15, 25}));
    EXPECT_EQ(processor.touches()[0].startPosition, (Vector2{10, 20}));

    // A gesture dropped by its owner leaves the processor; events go on without it.
    EXPECT_EQ(processor.gestureCount(), 1);
    size_t before = updates.size();
    // Dropped in the middle of a pan, with the touch still down. The touch itself is tracked apart
    // from the gestures, so the later Up still removes it.
    pan.reset();
    Send(Type::Move, 30, 25, 3);
    Send(Type::Up, 30, 25, 3);
    EXPECT_EQ(updates.size(), before);
    EXPECT_EQ(processor.gestureCount(), 0);
    EXPECT_TRUE(processor.touches().empty());
}
