/*
 * Drives the UI widgets with simulated taps, drags and typed text, then checks their values, their
 * change events and what they would show. The event tests hook listeners that append to a vector,
 * play the input and compare the whole vector, so a missing, repeated or reordered event fails.
 * Positions are in a y-up space and a root element is given by its centre and size, so the
 * expected numbers can be worked out by hand. The RichText tests need no fixture and call the
 * parser directly.
 */
#include "platform/render/Display.h"
#include "tests/ui/UiTestKit.h"

namespace {

using namespace uitest;

class SliderTest : public UiFixture {
protected:
    void SetUp() override {
        // The base fixture is set up first, because the elements below are built with its helpers.
        UiFixture::SetUp();
        // A 1000-pixel wide bar from x = 100 to 1100 at y = 500, range 0..10.
        GameObject* g = Element("Slider", {600, 500}, {1000, 40});
        slider = g->AddComponent<ui::Slider>();
        slider->minValue = 0;
        slider->maxValue = 10;
        GameObject* fillArea = Element("Fill Area", {500, 20}, {1000, 40}, &g->transform());
        GameObject* fill = Element("Fill", {0, 0}, {0, 0}, &fillArea->transform());
        // Keeps the fill out of hit testing, so it does not take presses meant for the slider.
        fill->GetComponent<ui::Image>()->raycastTarget = false;
        fillRect = fill->GetComponent<ui::RectTransform>();
        // The fill has no size of its own: it is pinned to the left edge at full height, and the
        // slider widens it by moving anchorMax.x.
        fillRect->anchorMin = {0, 0};
        fillRect->anchorMax = {0, 1};
        slider->fillRect = fillRect;
        slider->onValueChanged.AddListener([this](float v) { changes.push_back(v); });
    }
    ui::Slider* slider = nullptr;
    ui::RectTransform* fillRect = nullptr;
    std::vector<float> changes;
};

TEST_F(SliderTest, ChangeEventFiresOncePerActualChange) {
    slider->SetValue(4);
    slider->SetValue(4);
    slider->SetValue(25);   // clamped to 10
    slider->SetValue(10);   // no change
    // Moves the value and the fill but adds no entry to changes.
    slider->SetValueWithoutNotify(3);
    EXPECT_EQ(changes, (std::vector<float>{4, 10}));
    EXPECT_FLOAT_EQ(slider->value(), 3);
    // The fill follows the silent change too: (3 - 0) / (10 - 0) = 0.3.
    EXPECT_FLOAT_EQ(fillRect->anchorMax.x, 0.3f);
}

TEST_F(SliderTest, PressingAndDraggingSetTheValueFromTheFinger) {
    slider->wholeNumbers = true;
    // The press alone sets the value, before any drag: (400 - 100) / 1000 of the range 0..10 is 3.
    Down({400, 500});            // 30% along
    MoveTo({420, 500});          // below the drag threshold: still 3
    MoveTo({700, 500});          // 60%
    // 605 / 1000 gives 6.05, which rounds back to 6, so no second event fires.
    MoveTo({705, 500});          // rounds to the same whole number
    MoveTo({2000, 500});         // past the end
    Up({2000, 500});
    EXPECT_EQ(changes, (std::vector<float>{3, 6, 10}));
}

TEST_F(SliderTest, ANonInteractableSliderIgnoresTheFinger) {
    slider->SetInteractable(false);
    Drag({400, 500}, {900, 500});
    EXPECT_TRUE(changes.empty());
}

TEST_F(UiFixture, ToggleChangeEventFiresOncePerChange) {
    GameObject* g = Element("Sound", {300, 300}, {100, 100});
    auto* toggle = g->AddComponent<ui::Toggle>();
    GameObject* check = Element("Check", {50, 50}, {60, 60}, &g->transform());
    toggle->graphic = check->GetComponent<ui::Image>();
    std::vector<bool> changes;
    toggle->onValueChanged.AddListener([&](bool v) { changes.push_back(v); });
    Tap({300, 300});
    Tap({300, 300});
    // The second tap already switched it off, so this is no change; the silent switch below
    // likewise makes the following SetIsOn(true) a repeat.
    toggle->SetIsOn(false);
    toggle->SetIsOnWithoutNotify(true);
    toggle->SetIsOn(true);
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    EXPECT_TRUE(toggle->isOn());
    // The check mark shows the state through its alpha, and must follow the silent change as well.
    EXPECT_FLOAT_EQ(check->GetComponent<ui::Image>()->color.a, 1.0f);
    toggle->SetIsOn(false);
    EXPECT_FLOAT_EQ(check->GetComponent<ui::Image>()->color.a, 0.0f);
}

TEST_F(UiFixture, DropdownOpensOnTapAndAnOptionTapChoosesIt) {
    GameObject* g = Element("Samples", {600, 1500}, {400, 80});
    auto* caption = Element("Label", {200, 40}, {400, 80}, &g->transform())->AddComponent<ui::Text>();
    auto* dd = g->AddComponent<ui::Dropdown>();
    dd->captionText = caption;
    dd->AddOptions({"control", "A", "B"});
    std::vector<int> changes;
    dd->onValueChanged.AddListener([&](int v) { changes.push_back(v); });
    rt.Tick();
    // Option 0 becomes the caption by itself, without a change event: changes later holds just the
    // tapped index.
    EXPECT_EQ(caption->text, "control");
    Tap({600, 1500});
    ASSERT_TRUE(dd->expanded());
    ASSERT_EQ(dd->items().size(), 3u);
    // The list hangs below the control, one item height (60) per option.
    Tap({600, 1460 - 2 * 60 - 30});
    EXPECT_FALSE(dd->expanded());
    EXPECT_EQ(changes, (std::vector<int>{2}));
    EXPECT_EQ(caption->text, "B");
    // A tap outside closes the list without a change.
    Tap({600, 1500});
    // The tap before this one opened the list again; this point lies outside both the control and
    // its list.
    Tap({100, 100});
    EXPECT_FALSE(dd->expanded());
    EXPECT_EQ(changes.size(), 1u);
}

TEST_F(UiFixture, InputFieldEditsWhileFocusedAndEndsOnATapElsewhere) {
    GameObject* g = Element("Password", {600, 800}, {500, 80});
    auto* field = g->AddComponent<ui::InputField>();
    field->textComponent = Element("Text", {250, 40}, {500, 80}, &g->transform())->AddComponent<ui::Text>();
    field->characterLimit = 6;
    auto& input = rt.Service<ui::TextInput>();
    int keyboardShown = 0, keyboardHidden = 0;
    input.onStart = [&] { ++keyboardShown; };
    input.onStop = [&] { ++keyboardHidden; };
    std::vector<std::string> changes, ends;
    field->onValueChanged.AddListener([&](std::string s) { changes.push_back(s); });
    field->onEndEdit.AddListener([&](std::string s) { ends.push_back(s); });

    input.Type("ignored");  // nothing focused yet
    // Focusing the field starts text input, which the onStart counter records once.
    Tap({600, 800});
    EXPECT_TRUE(field->isFocused());
    input.Type("ab");
    // "ab" plus these six would be eight characters; the limit keeps "abcdéf", which is six
    // characters but seven bytes.
    input.Type("cdéfgh");   // cut at six characters
    input.Backspace();
    input.Backspace();      // removes the two-byte é whole
    EXPECT_EQ(field->text(), "abcd");
    EXPECT_EQ(field->textComponent->text, "abcd");
    Tap({100, 100});
    EXPECT_FALSE(field->isFocused());
    // One entry per edit, with the text typed before focus absent.
    EXPECT_EQ(changes, (std::vector<std::string>{"ab", "abcdéf", "abcdé", "abcd"}));
    EXPECT_EQ(ends, (std::vector<std::string>{"abcd"}));
    EXPECT_EQ(keyboardShown, 1);
    EXPECT_EQ(keyboardHidden, 1);
}

TEST_F(UiFixture, TextTypedOnTheDisplayReachesTheFocusedField) {
    GameObject* g = Element("Value", {600, 800}, {500, 80});
    auto* field = g->AddComponent<ui::InputField>();
    auto& input = rt.Service<ui::TextInput>();
    // Empty hooks, so that gaining and losing focus starts nothing outside the test.
    input.onStart = input.onStop = [] {};
    auto& typed = rt.Service<render::TextInputQueue>();
    Tap({600, 800});
    typed.text = "2.5x";
    // Text and backspace arrive in the same tick. The text has to be applied first: "2.5x" less
    // one character is "2.5", while the other order would leave the "x".
    typed.backspaces = 1;
    rt.Tick();
    EXPECT_EQ(field->text(), "2.5");
    EXPECT_TRUE(typed.text.empty());
    typed.submitted = true;
    rt.Tick();
    EXPECT_FALSE(field->isFocused());
}

TEST_F(UiFixture, FilledImageDrawsTheFilledFraction) {
    GameObject* g = Element("Progress", {600, 600}, {400, 100});
    auto* img = g->GetComponent<ui::Image>();
    img->type = ui::Image::Type::Filled;
    img->SetFillAmount(0.4f);
    ui::Rect local, uv;
    img->FilledRect(local, uv);
    // The local rect is centred, so 400 wide runs from -200 to 200, and 0.4 of it is 160.
    EXPECT_FLOAT_EQ(local.x, -200);
    EXPECT_FLOAT_EQ(local.width, 160);
    EXPECT_FLOAT_EQ(uv.width, 0.4f);
    // Origin 1 fills from the right: the rect starts at 200 - 160 = 40, and the texture window
    // moves along with it to 1 - 0.4 = 0.6.
    img->fillOrigin = 1;
    img->FilledRect(local, uv);
    EXPECT_FLOAT_EQ(local.x, 40);
    EXPECT_FLOAT_EQ(uv.x, 0.6f);
    img->SetFillAmount(1.7f);
    EXPECT_FLOAT_EQ(img->fillAmount(), 1.0f);
}

TEST(RichText, TagsBecomeStyledRuns) {
    using engine::Color;
    auto runs = ui::ParseRichText("Get <color=#ff0000>40%</color> <b>now</b> <size=50>big</size>", Color::white(), 20, false);
    // The plain spaces between tags are runs of their own: "Get ", "40%", " ", "now", " ", "big".
    ASSERT_EQ(runs.size(), 6u);
    EXPECT_EQ(runs[0].text, "Get ");
    EXPECT_EQ(runs[1].text, "40%");
    EXPECT_EQ(runs[1].color, Color(1, 0, 0, 1));
    EXPECT_EQ(runs[3].text, "now");
    EXPECT_TRUE(runs[3].bold);
    EXPECT_EQ(runs[5].text, "big");
    EXPECT_FLOAT_EQ(runs[5].size, 50);
    EXPECT_FLOAT_EQ(runs[4].size, 20);
}

TEST(RichText, UnknownOrUnclosedTagsStayLiteral) {
    // A known opening tag is dropped even when nothing closes it, as in "<b>open". Unknown tags,
    // bad colour values and a closing tag without an opening one stay in the text.
    struct Case { const char* in; const char* plain; } cases[] = {
        {"a <i>b</i>", "a <i>b</i>"},
        {"<color=nope>x</color>", "<color=nope>x</color>"},
        {"1 < 2 > 0", "1 < 2 > 0"},
        {"<b>open", "open"},
        {"x</b>", "x</b>"},
    };
    for (auto& c : cases) EXPECT_EQ(ui::StripRichText(c.in), c.plain) << c.in;
}

}  // namespace

namespace {

TEST_F(UiFixture, ScrollViewDragsItsContentWithinBoundsAndMasksWhatIsOutside) {
    GameObject* view = Element("Languages", {600, 1000}, {400, 400});
    view->AddComponent<ui::RectMask2D>();
    auto* scroll = view->AddComponent<ui::ScrollRect>();
    auto* content = new GameObject("Content", &view->transform());
    auto* cr = content->AddComponent<ui::RectTransform>();
    // The content is as wide as the view and hangs from its top edge: 1000 tall, it spans y 200 to
    // 1200 while the view shows 800 to 1200.
    cr->anchorMin = {0, 1};
    cr->anchorMax = {1, 1};
    cr->pivot = {0.5f, 1};
    cr->sizeDelta = {0, 1000};
    cr->SetAnchoredPosition({0, 0});
    content->AddComponent<ui::VerticalLayoutGroup>()->childControlWidth = true;
    scroll->content = cr;
    int clicks = 0;
    for (int i = 0; i < 10; ++i) {
        GameObject* item = Element("Item", {0, 0}, {400, 100}, &content->transform());
        item->AddComponent<ui::Button>()->onClick.AddListener([&] { ++clicks; });
    }
    // The items were all created at {0, 0}; the taps below count on the layout group having
    // stacked them, 100 apart from the top.
    rt.Tick();
    // Items below the viewport's bottom edge (y 800) are masked out.
    Tap({600, 750});
    EXPECT_EQ(clicks, 0);
    Tap({600, 1150});
    EXPECT_EQ(clicks, 1);
    // A drag that starts on a button scrolls instead of clicking.
    Drag({600, 1150}, {600, 1450});
    EXPECT_EQ(clicks, 1);
    // The finger moved up by 300, and the content's bottom with it, from 200 to 500.
    EXPECT_NEAR(cr->worldRect().y, 500, 1e-2f);
    Drag({600, 850}, {600, 1650});
    EXPECT_NEAR(cr->worldRect().y, 800, 1e-2f);  // the last item rests on the bottom edge
    Drag({600, 1150}, {600, 100});
    // Dragging down by 1050 stops when the content's top is back at the view's top edge.
    EXPECT_NEAR(cr->worldRect().max().y, 1200, 1e-2f);
}

}  // namespace
