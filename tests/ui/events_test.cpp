/*
 * Plays touches into a canvas and checks which elements hear which events, and in what order. The
 * fixture's helpers inject one pointer event and tick the runtime each time; recorder components
 * on the elements append their lines to a vector owned by the test, which is then compared whole.
 * That pointer must be set before the first touch, because the recorders use it without a check.
 * The last test feeds the engine's input queue instead, so that the events pass through the touch
 * processor.
 */
#include <string>
#include <vector>

#include "platform/gestures/TouchProcessor.h"
#include "tests/ui/UiTestKit.h"

namespace {

using namespace uitest;

// Records every event it receives as "<Event> <object>".
struct Recorder : engine::Component, ui::IPointerDownHandler, ui::IPointerUpHandler, ui::IBeginDragHandler, ui::IDragHandler,
                  ui::IEndDragHandler, ui::IDropHandler {
    std::vector<std::string>* log = nullptr;
    // Off by default because the number of drag updates depends on how many steps a test moves in.
    bool recordDrag = false;
    void Note(const char* what) { log->push_back(std::string(what) + " " + name()); }
    void OnPointerDown(ui::PointerEventData&) override { Note("Down"); }
    void OnPointerUp(ui::PointerEventData&) override { Note("Up"); }
    void OnBeginDrag(ui::PointerEventData&) override { Note("BeginDrag"); }
    void OnDrag(ui::PointerEventData&) override { if (recordDrag) Note("Drag"); }
    void OnEndDrag(ui::PointerEventData&) override { Note("EndDrag"); }
    void OnDrop(ui::PointerEventData&) override { Note("Drop"); }
};
// Clicks are a separate type so that the drag tests' logs stay free of them: an element with a
// plain Recorder has no click handler.
struct ClickRecorder : Recorder, ui::IPointerClickHandler {
    void OnPointerClick(ui::PointerEventData&) override { Note("Click"); }
};

class DragDropTest : public UiFixture {
protected:
    // The base set-up comes first since Element needs its canvas. A then covers x 150..250 and B
    // 550..650, both y 150..250.
    void SetUp() override {
        UiFixture::SetUp();
        a = Element("A", {200, 200}, {100, 100});
        b = Element("B", {600, 200}, {100, 100});
        for (auto* g : {a, b}) g->AddComponent<Recorder>()->log = &log;
    }
    GameObject *a = nullptr, *b = nullptr;
    std::vector<std::string> log;
};

TEST_F(DragDropTest, DragFromAOntoBReleasesOnADropsOnBAndEndsOnA) {
    // The finger moves 100 pixels per step, to 300, 400, 500 and 600. Up comes before Drop, and
    // EndDrag comes last and goes to the element where the drag began.
    Drag({200, 200}, {600, 200});
    EXPECT_EQ(log, (std::vector<std::string>{"Down A", "BeginDrag A", "Up A", "Drop B", "EndDrag A"}));
}

TEST_F(DragDropTest, DragUpdatesFollowTheFingerOnThePressedElement) {
    a->GetComponent<Recorder>()->recordDrag = true;
    Drag({200, 200}, {600, 200}, 3);
    EXPECT_EQ(log, (std::vector<std::string>{"Down A", "BeginDrag A", "Drag A", "Drag A", "Drag A", "Up A", "Drop B", "EndDrag A"}));
}

TEST_F(DragDropTest, AGhostThatIgnoresTouchesLetsTheDropReachTheElementBelow) {
    // Same parent as B and added later, so the ghost lies over it and covers it fully, 120 against
    // 100.
    GameObject* ghost = Element("Ghost", {600, 200}, {120, 120});
    ghost->GetComponent<ui::Image>()->raycastTarget = false;
    ghost->AddComponent<Recorder>()->log = &log;
    Drag({200, 200}, {600, 200});
    EXPECT_EQ(log, (std::vector<std::string>{"Down A", "BeginDrag A", "Up A", "Drop B", "EndDrag A"}));
}

// Two ways for an element to opt out of touches.
TEST_F(DragDropTest, ADropOnAnElementThatOptsOutIsNotDelivered) {
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way);
        log.clear();
        if (way == 0) b->GetComponent<ui::Image>()->raycastTarget = false;
        else {
            // Turns the first way off again, so that only the group can keep the drop away.
            b->GetComponent<ui::Image>()->raycastTarget = true;
            b->AddComponent<ui::CanvasGroup>()->blocksRaycasts = false;
        }
        Drag({200, 200}, {600, 200});
        EXPECT_EQ(log, (std::vector<std::string>{"Down A", "BeginDrag A", "Up A", "EndDrag A"}));
    }
}

TEST_F(DragDropTest, ReleaseOverEmptySpaceGivesNoDrop) {
    Drag({200, 200}, {900, 900});
    EXPECT_EQ(log, (std::vector<std::string>{"Down A", "BeginDrag A", "Up A", "EndDrag A"}));
}

TEST_F(DragDropTest, MovementBelowTheThresholdIsATapNotADrag) {
    // Moves about 5.8 pixels, too few to begin a drag. A has no click handler, so a tap leaves
    // just Down and Up.
    Drag({200, 200}, {205, 203});
    EXPECT_EQ(log, (std::vector<std::string>{"Down A", "Up A"}));
}

TEST_F(UiFixture, ClickIsDeliveredOnlyWhenReleasedOverThePressedElement) {
    std::vector<std::string> log;
    GameObject* a = Element("A", {200, 200}, {100, 100});
    a->AddComponent<ClickRecorder>()->log = &log;
    Tap({210, 190});
    EXPECT_EQ(log, (std::vector<std::string>{"Down A", "Up A", "Click A"}));
    log.clear();
    Down({200, 200});
    // No move comes in between; the release far away by itself begins and ends a drag instead of
    // giving a click.
    Up({800, 800});
    EXPECT_EQ(log, (std::vector<std::string>{"Down A", "BeginDrag A", "Up A", "EndDrag A"}));
}

TEST_F(UiFixture, EventsGoToTheTopmostElementAndBubbleToParents) {
    std::vector<std::string> log;
    GameObject* back = Element("Back", {300, 300}, {400, 400});
    back->AddComponent<ClickRecorder>()->log = &log;
    // The front one has no handlers of its own: its parent chain receives them.
    GameObject* holder = Element("Holder", {300, 300}, {200, 200});
    holder->AddComponent<ClickRecorder>()->log = &log;
    // Anchored to the holder's lower left corner at (200, 200), the icon has its centre at (300,
    // 300), right under the tap.
    Element("Icon", {100, 100}, {50, 50}, &holder->transform());
    Tap({300, 300});
    EXPECT_EQ(log, (std::vector<std::string>{"Down Holder", "Up Holder", "Click Holder"}));
    log.clear();
    Tap({150, 150});
    EXPECT_EQ(log, (std::vector<std::string>{"Down Back", "Up Back", "Click Back"}));
}

TEST_F(UiFixture, HigherSortingOrderCanvasIsOnTop) {
    std::vector<std::string> log;
    auto* top = new GameObject("Top");
    top->AddComponent<ui::Canvas>()->sortingOrder = 5;
    Element("OnTop", {300, 300}, {100, 100}, &top->transform())->AddComponent<ClickRecorder>()->log = &log;
    Element("Below", {300, 300}, {100, 100})->AddComponent<ClickRecorder>()->log = &log;
    Tap({300, 300});
    EXPECT_EQ(log, (std::vector<std::string>{"Down OnTop", "Up OnTop", "Click OnTop"}));
}

TEST_F(UiFixture, ButtonClicksOnceUnlessNotInteractableAndListenersCanBeRemoved) {
    GameObject* g = Element("Play", {400, 400}, {200, 100});
    auto* button = g->AddComponent<ui::Button>();
    int clicks = 0, other = 0;
    engine::ListenerId id = button->onClick.AddListener([&] { ++clicks; });
    button->onClick.AddListener([&] { ++other; });
    Tap({400, 400});
    EXPECT_EQ(clicks, 1);
    button->SetInteractable(false);
    Tap({400, 400});
    EXPECT_EQ(clicks, 1);
    button->SetInteractable(true);
    button->onClick.RemoveListener(id);
    Tap({400, 400});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(other, 2);
    button->onClick.RemoveAllListeners();
    Tap({400, 400});
    EXPECT_EQ(other, 2);
}

TEST_F(UiFixture, ButtonTintsWhilePressedAndWhenDisabled) {
    GameObject* g = Element("Play", {400, 400}, {200, 100});
    auto* button = g->AddComponent<ui::Button>();
    auto* image = g->GetComponent<ui::Image>();
    Down({400, 400});
    EXPECT_EQ(image->tint, button->colors.pressedColor);
    Up({400, 400});
    EXPECT_EQ(image->tint, button->colors.normalColor);
    button->SetInteractable(false);
    // The tint changes within SetInteractable; no frame runs in between.
    EXPECT_EQ(image->tint, button->colors.disabledColor);
}

TEST_F(UiFixture, ADestroyedPressedElementEndsTheGestureQuietly) {
    std::vector<std::string> log;
    GameObject* a = Element("A", {200, 200}, {100, 100});
    a->AddComponent<Recorder>()->log = &log;
    Down({200, 200});
    engine::DestroyImmediate(a);
    // The finger goes on after its element is gone; these events must not be sent to the destroyed
    // element, nor begin a drag for it.
    MoveTo({400, 200});
    Up({400, 200});
    EXPECT_EQ(log, (std::vector<std::string>{"Down A"}));
}

}  // namespace

namespace {

TEST_F(UiFixture, RawPointerEventsReachTheUiThroughTheTouchProcessor) {
    std::vector<std::string> log;
    Element("A", {200, 200}, {100, 100})->AddComponent<ClickRecorder>()->log = &log;
    auto& queue = rt.Service<engine::InputQueue>();
    using T = engine::PointerEvent::Type;
    // Both events are queued before a single tick, so a tap shorter than a frame must still give
    // down, up and click in order.
    queue.Push({T::Down, 0, {200, 200}});
    queue.Push({T::Up, 0, {200, 200}});
    rt.Tick();
    EXPECT_EQ(log, (std::vector<std::string>{"Down A", "Up A", "Click A"}));
    // The gestures learn which fingers went down on the UI.
    queue.Push({T::Down, 1, {200, 200}});
    queue.Push({T::Down, 2, {900, 900}});
    rt.Tick();
    auto& touches = rt.Service<gestures::TouchProcessor>().touches();
    // Finger 0 was released earlier and is not listed. This is an ASSERT because the lines below
    // index the list.
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_TRUE(touches[0].overUi);
    EXPECT_FALSE(touches[1].overUi);
}

}  // namespace
