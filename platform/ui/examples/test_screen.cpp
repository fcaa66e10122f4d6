// A test screen of every widget, drawn offscreen into a PNG:
//   ui_example [out.png] [--window WxH]
// Two buttons, a slider at 70%, a toggle on, plain and rich text, a filled image at
// 40%, a drop-down and a text field, laid out by a vertical group.
#include <cstdio>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"

using namespace engine;

namespace {

// Building block for the whole screen: an object with a rect of the given size and a coloured
// image. With a clear colour it is only a layout holder, since DrawImage skips zero alpha.
GameObject* Box(const char* name, Transform* parent, Vector2 size, Color color) {
    auto* g = new GameObject(name, parent);
    auto* r = g->AddComponent<ui::RectTransform>();
    r->sizeDelta = size;
    g->AddComponent<ui::Image>()->color = color;
    return g;
}

ui::Text* Label(Transform* parent, const std::string& text, float size, Color color,
                ui::Text::Anchor align = ui::Text::Anchor::MiddleCenter) {
    auto* g = new GameObject("Text", parent);
    auto* r = g->AddComponent<ui::RectTransform>();
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 1};
    // The anchors span the parent, so the size is relative to it: 24 narrower, which keeps the
    // text off the sides.
    r->sizeDelta = {-24, 0};
    auto* t = g->AddComponent<ui::Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->alignment = align;
    return t;
}

// Child filling a fraction of its parent from the left.
ui::RectTransform* Stretch(GameObject* g, Vector2 min, Vector2 max, Vector2 sizeDelta = {0, 0}) {
    // The object must already have a RectTransform, as those from Box do; the result is used
    // without a check.
    auto* r = g->GetComponent<ui::RectTransform>();
    r->anchorMin = min;
    r->anchorMax = max;
    r->sizeDelta = sizeDelta;
    r->SetAnchoredPosition({0, 0});
    return r;
}

}  // namespace

// Reads the arguments, registers the components, opens an offscreen display, builds the screen
// from the top row to the bottom one, then runs a few frames. Components are registered before the
// first object is created.
int main(int argc, char** argv) {
    render::DisplayOptions options;
    options.mode = render::DisplayMode::Offscreen;
    options.screenshotPath = "ui_example.png";
    for (int i = 1; i < argc; ++i) {
        std::string error;
        if (render::ParseDisplayArgument(argc, argv, i, options, error)) {
            // A recognised argument can still be malformed; the error text tells the two cases
            // apart.
            if (!error.empty()) { std::fprintf(stderr, "%s\n", error.c_str()); return 1; }
        } else {
            // Whatever the display options do not claim is taken as the output path, and the last
            // one given wins.
            options.screenshotPath = argv[i];
        }
    }
    Runtime runtime;
    render::RegisterComponents();
    ui::RegisterComponents();
    if (!render::OpenDisplay(runtime, options)) return render::DisplayExitCode();

    auto* cam = new GameObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<render::Camera>()->backgroundColor = Color::FromHex(0x2B3A55);

    auto* root = new GameObject("Canvas");
    root->AddComponent<ui::Canvas>();
    root->AddComponent<ui::CanvasScaler>()->matchWidthOrHeight = 0;

    GameObject* panel = Box("Panel", &root->transform(), {1100, 2300}, Color(1, 1, 1, 0.08f));
    auto* column = panel->AddComponent<ui::VerticalLayoutGroup>();
    // Rows are 1000 wide, and 50 on each side makes up the panel's 1100.
    column->padding = {50, 50, 60, 60};
    // The nine rows add up to 1050 in height and their eight gaps to 400, so with 120 of padding
    // the column takes 1570 of the panel's 2300. A new row has to fit in the rest.
    column->spacing = 50;
    column->childAlignment = ui::LayoutGroup::Alignment::UpperCenter;
    Transform* p = &panel->transform();

    auto* title = Box("Title", p, {1000, 150}, Color::clear());
    Label(&title->transform(), "Settings", 96, Color::white())->bold = true;

    auto* rich = Box("Rich", p, {1000, 110}, Color::clear());
    // Mixes colour, weight and size in one line, which exercises the shared baseline and the run
    // splitting of the text layout.
    Label(&rich->transform(), "Level <color=#ffcc00><b>12</b></color> - <size=40>rich</size> text", 64, Color::white());

    // Two buttons side by side.
    auto* row = Box("Buttons", p, {1000, 170}, Color::clear());
    auto* h = row->AddComponent<ui::HorizontalLayoutGroup>();
    // Two buttons of 460 and this gap take 960 of the row's 1000.
    h->spacing = 40;
    h->childAlignment = ui::LayoutGroup::Alignment::MiddleCenter;
    for (auto [name, color] : {std::pair{"Play", Color::FromHex(0x43A047)}, std::pair{"Customize", Color::FromHex(0x8E24AA)}}) {
        auto* b = Box(name, &row->transform(), {460, 160}, color);
        b->AddComponent<ui::Button>();
        Label(&b->transform(), name, 64, Color::white())->bold = true;
    }

    // Slider at 70%: background, fill, handle.
    auto* sliderObj = Box("Volume", p, {1000, 60}, Color(0, 0, 0, 0.5f));
    auto* slider = sliderObj->AddComponent<ui::Slider>();
    slider->minValue = 0;
    // The range is set before the value: with the default maximum of 1, the 7 below would be
    // clamped to 1.
    slider->maxValue = 10;
    auto* fill = Box("Fill", &sliderObj->transform(), {0, 0}, Color::FromHex(0x29B6F6));
    // Full height of the track and no width yet; the slider then moves only the x anchors.
    slider->fillRect = Stretch(fill, {0, 0}, {0, 1});
    auto* handle = Box("Handle", &sliderObj->transform(), {70, 110}, Color::white());
    // Both x anchors are equal, so 70 is the real width, while the height is the track's 60 plus
    // 50, which makes the handle stand out above and below.
    slider->handleRect = Stretch(handle, {0, 0}, {0, 1}, {70, 50});
    // Called once both rects are assigned, so it can place them: 7 of 0 to 10 puts the end of the
    // fill and the handle at 0.7 of the track.
    slider->SetValue(7);

    // Toggle (on) with its label.
    auto* toggleRow = Box("Toggle Row", p, {1000, 120}, Color::clear());
    auto* toggleObj = Box("Toggle", &toggleRow->transform(), {110, 110}, Color::white());
    auto* tr = toggleObj->GetComponent<ui::RectTransform>();
    // Both anchors on one point, the middle of the left edge, so the toggle keeps its own 110 by
    // 110 size.
    tr->anchorMin = tr->anchorMax = {0, 0.5f};
    tr->SetAnchoredPosition({60, 0});
    auto* toggle = toggleObj->AddComponent<ui::Toggle>();
    auto* check = Box("Check", &toggleObj->transform(), {70, 70}, Color::FromHex(0x43A047));
    // Assigned before SetIsOn, which writes the alpha of the check mark and would otherwise find
    // no graphic to show.
    toggle->graphic = check->GetComponent<ui::Image>();
    toggle->SetIsOn(true);
    auto* toggleLabel = Label(&toggleRow->transform(), "Vibration", 60, Color::white(), ui::Text::Anchor::MiddleLeft);
    // 180 narrower and moved right below, which leaves the left end of the row to the toggle.
    toggleLabel->rectTransform()->sizeDelta = {-180, 0};
    toggleLabel->rectTransform()->SetAnchoredPosition({80, 0});

    // Filled image at 40% over its full outline, with the percentage.
    auto* progress = Box("Progress", p, {1000, 120}, Color(1, 1, 1, 0.25f));
    auto* bar = Box("Fill", &progress->transform(), {0, 0}, Color::FromHex(0xFFB300));
    // The bar covers the whole box; the fill amount and not the rect makes it look 40% long, 400
    // of 1000.
    Stretch(bar, {0, 0}, {1, 1});
    auto* barImage = bar->GetComponent<ui::Image>();
    barImage->type = ui::Image::Type::Filled;
    barImage->fillMethod = ui::Image::FillMethod::Horizontal;
    barImage->SetFillAmount(0.4f);
    Label(&progress->transform(), "40%", 64, Color::white())->bold = true;

    // Drop-down and text field.
    auto* ddObj = Box("Samples", p, {1000, 120}, Color::white());
    auto* dd = ddObj->AddComponent<ui::Dropdown>();
    dd->captionText = Label(&ddObj->transform(), "", 56, Color::black(), ui::Text::Anchor::MiddleLeft);
    dd->AddOptions({"control", "sample A", "sample B"});
    auto* inputObj = Box("Key", p, {1000, 120}, Color::white());
    auto* input = inputObj->AddComponent<ui::InputField>();
    // Handed over before SetText, so the field already has its label when the text arrives.
    input->textComponent = Label(&inputObj->transform(), "", 56, Color::black(), ui::Text::Anchor::MiddleLeft);
    input->SetText("gearvane-key");

    auto* version = Box("Version", p, {1000, 80}, Color::clear());
    Label(&version->transform(), "v0.1.0  sdk1.0", 44, Color(1, 1, 1, 0.6f));

    // A fixed number of frames, so the program ends without any input.
    runtime.RunFrames(3);
    render::CloseDisplay(runtime);
    std::printf("wrote %s\n", options.screenshotPath.c_str());
    return 0;
}
