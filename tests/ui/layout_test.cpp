/*
 * Checks where elements end up on the screen, and that widgets and sprites load. The layout tests
 * build a small tree, change a size, an anchor, a group or a transform, and then read world
 * rectangles, hit tests or drawn vertices. Changes to groups and to the screen size are read after
 * a tick, which runs the layout. The fixture's screen gives a scale of 1, so canvas units and
 * pixels are the same until a test changes the size. The template and sprite tests do without the
 * fixture and capture the log to count errors.
 */
#include <cmath>
#include <functional>

#include "platform/engine/Template.h"
#include "platform/render/RenderWorld.h"
#include "tests/ui/UiTestKit.h"

namespace {

using namespace uitest;

TEST(CanvasScaler, ScaleMatchesWidthHeightOrABlendAtTwoScreenSizes) {
    ui::CanvasScaler s;
    // Match 0 takes the width ratio alone and 1 the height ratio: for 540x1170 that is about 0.433
    // against 0.435. On the wide screen the two are 2.154 and 0.464, inverse values, so the
    // half-way scale is 1.
    struct Case { float w, h, match, scale; } cases[] = {
        {540, 1170, 0.0f, 540.0f / 1248},
        {540, 1170, 1.0f, 1170.0f / 2688},
        {2688, 1248, 0.0f, 2688.0f / 1248},
        {2688, 1248, 1.0f, 1248.0f / 2688},
        // Halfway blends the logarithms: the geometric mean of the two ratios.
        {2688, 1248, 0.5f, 1.0f},
        {540, 1170, 0.5f, std::sqrt((540.0f / 1248) * (1170.0f / 2688))},
    };
    for (auto& c : cases) {
        s.matchWidthOrHeight = c.match;
        EXPECT_NEAR(s.ComputeScale(c.w, c.h), c.scale, 1e-5f) << c.w << "x" << c.h << " match " << c.match;
    }
}

TEST_F(UiFixture, CanvasCoversTheScreenInCanvasUnitsAndElementsKeepTheirAnchors) {
    // A bar anchored to the top edge, 100 units below it, and a corner badge.
    auto* bar = new GameObject("Bar", &canvasObject->transform());
    auto* br = bar->AddComponent<ui::RectTransform>();
    // The anchors span the full width at the top, so a width delta of 0 means as wide as the
    // canvas. With the pivot on the top edge, the anchored y of -100 places the bar's top and not
    // its centre.
    br->anchorMin = {0, 1};
    br->anchorMax = {1, 1};
    br->pivot = {0.5f, 1};
    br->sizeDelta = {0, 200};
    br->SetAnchoredPosition({0, -100});
    bar->AddComponent<ui::Image>();
    struct Case { int w, h; float match; } cases[] = {{540, 1170, 0}, {1080, 1920, 1}};
    for (auto& c : cases) {
        engine::Screen::SetSize(c.w, c.h);
        scaler->matchWidthOrHeight = c.match;
        rt.Tick();
        float s = canvas->scaleFactor();
        EXPECT_NEAR(s, scaler->ComputeScale(static_cast<float>(c.w), static_cast<float>(c.h)), 1e-6f);
        ui::Rect cr = canvasObject->GetComponent<ui::RectTransform>()->rect();
        EXPECT_NEAR(cr.width * s, c.w, 1e-2f);
        EXPECT_NEAR(cr.height * s, c.h, 1e-2f);
        ui::Rect w = br->worldRect();
        EXPECT_NEAR(w.x, 0, 1e-2f);
        EXPECT_NEAR(w.width, c.w, 1e-2f);
        EXPECT_NEAR(w.y + w.height, c.h - 100 * s, 1e-2f);
        EXPECT_NEAR(w.height, 200 * s, 1e-2f);
        // The bar reaches from 100 to 300 units below the top: 150 lies in it, 350 is past it,
        // where nothing catches touches.
        EXPECT_EQ(events->RaycastTopmost({c.w * 0.5f, c.h - 150 * s}), bar);
        EXPECT_EQ(events->RaycastTopmost({c.w * 0.5f, c.h - 350 * s}), nullptr);
    }
}

// A canvas carried by an object that turns every frame (the player's rig) is still
// drawn upright over the screen.
TEST_F(UiFixture, ACanvasUnderATurningObjectIsDrawnUpright) {
    struct Spin : engine::Component {
        void Update() override { transform().Rotate({10, 25, 15}); }
    };
    auto* rig = new GameObject("Rig");
    rig->AddComponent<Spin>();
    canvasObject->transform().SetParent(&rig->transform());
    Element("Button", {624, 1344}, {200, 100});
    // Three turns leave the rig tilted on all axes, so a canvas drawn with that rotation would
    // miss the corners checked below.
    for (int i = 0; i < 3; ++i) rt.Tick();
    // The display's pass, after this frame's turn (no display is open here).
    auto& world = rt.Service<render::RenderWorld>();
    world.RunOverlayDrawers();
    const auto& quads = world.canvas.vertices();
    // One image gives one quad. Each vertex must lie half the button's size from its centre, 100
    // sideways and 50 up or down.
    ASSERT_EQ(quads.size(), 4u);
    for (const render::Vertex2D& v : quads) {
        EXPECT_NEAR(std::fabs(v.x - 624), 100, 0.5f);
        EXPECT_NEAR(std::fabs(v.y - 1344), 50, 0.5f);
    }
}

TEST_F(UiFixture, MovingTheTransformMovesTheElement) {
    GameObject* ghost = Element("Ghost", {100, 100}, {50, 50});
    // Sets the world position, which the element must take over as its anchored position. With
    // anchors at the lower left and a scale of 1 the numbers are the same.
    ghost->transform().SetPosition({700, 900, 0});
    rt.Tick();
    EXPECT_EQ(events->RaycastTopmost({700, 900}), ghost);
    auto* r = ghost->GetComponent<ui::RectTransform>();
    EXPECT_NEAR(r->anchoredPosition().x, 700, 1e-3f);
    EXPECT_NEAR(r->anchoredPosition().y, 900, 1e-3f);
}

TEST_F(UiFixture, ScaledElementsAreHitOverTheirScaledArea) {
    GameObject* b = Element("Button", {400, 400}, {100, 100});
    EXPECT_EQ(events->RaycastTopmost({460, 400}), nullptr);
    // No tick here: the hit test must see the new scale at once. The half width grows from 50 to
    // 75, so the right edge moves from 450 to 475 and takes in 460.
    b->transform().SetLocalScale({1.5f, 1.5f, 1});
    EXPECT_EQ(events->RaycastTopmost({460, 400}), b);
}

TEST_F(UiFixture, VerticalAndGridGroupsPlaceChildrenFromTheTopLeft) {
    GameObject* list = Element("List", {300, 1000}, {400, 1000});
    auto* v = list->AddComponent<ui::VerticalLayoutGroup>();
    v->padding = {10, 10, 20, 0};
    v->spacing = 5;
    std::vector<ui::RectTransform*> kids;
    for (int i = 0; i < 3; ++i) kids.push_back(Element("Item", {0, 0}, {100, 50}, &list->transform())->GetComponent<ui::RectTransform>());
    // Hidden children take no room, so the third item follows the first: 50 high plus 5 spacing
    // gives the 55 below.
    kids[1]->gameObject().SetActive(false);
    rt.Tick();
    // List spans x 100..500, y 500..1500.
    EXPECT_NEAR(kids[0]->worldRect().x, 110, 1e-3f);
    EXPECT_NEAR(kids[0]->worldRect().max().y, 1480, 1e-3f);
    EXPECT_NEAR(kids[2]->worldRect().max().y, 1480 - 55, 1e-3f);

    GameObject* grid = Element("Grid", {624, 600}, {1000, 400});
    auto* gl = grid->AddComponent<ui::GridLayoutGroup>();
    gl->cellSize = {200, 100};
    gl->spacing = {10, 10};
    gl->constraint = ui::GridLayoutGroup::Constraint::FixedColumnCount;
    // Three columns put the fourth cell in row two. Column three starts at 2 * (200 + 10) = 420
    // and row two at 100 + 10 = 110.
    gl->constraintCount = 3;
    std::vector<ui::RectTransform*> cells;
    for (int i = 0; i < 4; ++i) cells.push_back(Element("Cell", {0, 0}, {1, 1}, &grid->transform())->GetComponent<ui::RectTransform>());
    rt.Tick();
    // Grid spans x 124..1124, y 400..800; the fourth cell starts the second row.
    EXPECT_NEAR(cells[2]->worldRect().x, 124 + 420, 1e-3f);
    EXPECT_NEAR(cells[3]->worldRect().x, 124, 1e-3f);
    EXPECT_NEAR(cells[3]->worldRect().max().y, 800 - 110, 1e-3f);
    EXPECT_NEAR(cells[3]->worldRect().width, 200, 1e-3f);
}

// The layout pass runs only after a change; each kind of change made between two
// frames, after the layout has settled, shows on the next frame.
TEST_F(UiFixture, EveryKindOfLayoutChangeShowsOnTheNextFrame) {
    GameObject* list = Element("List", {624, 1344}, {400, 1000});
    auto* group = list->AddComponent<ui::VerticalLayoutGroup>();
    std::vector<GameObject*> items;
    for (int i = 0; i < 3; ++i) items.push_back(Element("Item", {0, 0}, {100, 50}, &list->transform()));
    auto top = [&](int i) { return items[static_cast<size_t>(i)]->GetComponent<ui::RectTransform>()->worldRect().max().y; };
    for (int i = 0; i < 3; ++i) rt.Tick();
    // List spans y 844..1844; the items stack from its top edge.
    ASSERT_NEAR(top(1), 1844 - 50, 1e-3f);
    // The cases build on one another, so their order matters. Spacing 10 puts item 1 at 1844 - 50
    // - 10 = 1784; padding 20 then lowers item 0 to 1824; hiding item 0 lifts item 1 to its place.
    // Cutting the height by 200 about the centre lowers the list's top by 100, and moving the list
    // up by 100 brings it back.
    struct Case {
        const char* what;
        std::function<void()> change;
        int item;
        float expectedTop;
    } cases[] = {
        {"group spacing", [&] { group->spacing = 10; }, 1, 1844 - 60},
        {"group padding", [&] { group->padding.top = 20; }, 0, 1844 - 20},
        {"an item hidden", [&] { items[0]->SetActive(false); }, 1, 1844 - 20},
        {"an item shown", [&] { items[0]->SetActive(true); }, 1, 1844 - 20 - 60},
        {"sibling order", [&] { items[2]->transform().SetAsFirstSibling(); }, 2, 1844 - 20},
        {"list height", [&] { list->GetComponent<ui::RectTransform>()->sizeDelta = {400, 800}; }, 2, 1744 - 20},
        {"list moved by its transform", [&] { list->transform().SetLocalPosition({0, 100, 0}); }, 2, 1844 - 20},
        {"an item removed", [&] { items[2]->transform().SetParent(nullptr); }, 0, 1844 - 20},
    };
    for (auto& c : cases) {
        c.change();
        rt.Tick();
        EXPECT_NEAR(top(c.item), c.expectedTop, 1e-3f) << c.what;
    }
    // The screen size alone changes the canvas scale, so the layout follows it.
    engine::Screen::SetSize(624, 1344);
    rt.Tick();
    // The screen is half of the reference size in both directions, so the scale is 0.5 whatever
    // the match value.
    EXPECT_NEAR(canvas->scaleFactor(), 0.5f, 1e-6f);
    EXPECT_NEAR(top(0), (1844 - 20) * 0.5f, 1e-3f);
}

TEST(UiTemplates, WidgetsLoadFromATemplateWithTheirFields) {
    ui::RegisterComponents();
    engine::Runtime rt;
    engine::LogCapture logs;
    engine::Json j = engine::Json::parse(R"({
      "name": "Menu",
      "components": [ { "type": "Canvas", "sortingOrder": 2 }, { "type": "CanvasScaler", "matchWidthOrHeight": 1 } ],
      "children": [
        { "id": "bar", "name": "Bar",
          "components": [ { "type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "sizeDelta": [0, 80] },
                          { "type": "Image", "imageType": 3, "color": "#ff0000", "fillAmount": 0.4 } ] },
        { "name": "Samples", "components": [ { "type": "RectTransform" }, { "type": "Dropdown", "options": ["control", "A"] } ] },
        { "name": "Volume",
          "components": [ { "type": "RectTransform" }, { "type": "Slider", "minValue": 0, "maxValue": 10, "value": 7,
                            "fillRect": { "ref": "bar" } } ] }
      ] })");
    auto t = engine::Template::Parse("Menu.json", j);
    GameObject* menu = t->Instantiate();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetComponent<ui::Canvas>()->sortingOrder, 2);
    auto* img = menu->transform().Find("Bar")->gameObject().GetComponent<ui::Image>();
    ASSERT_NE(img, nullptr);
    EXPECT_FLOAT_EQ(img->fillAmount(), 0.4f);
    EXPECT_EQ(img->color, engine::Color(1, 0, 0, 1));
    auto* slider = menu->transform().Find("Volume")->gameObject().GetComponent<ui::Slider>();
    EXPECT_FLOAT_EQ(slider->value(), 7);
    // The reference by id led the slider to Bar's rectangle. Its value 7 in 0..10 replaced the
    // anchor of 1 from the template with 7 / 10.
    EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 0.7f);
    EXPECT_EQ(menu->transform().Find("Samples")->gameObject().GetComponent<ui::Dropdown>()->options.size(), 2u);
    EXPECT_EQ(logs.Count("Menu.json", engine::LogLevel::Error), 0);
}

TEST(UiTemplates, AMissingSpriteIsAPlaceholderWithOneErrorLine) {
    engine::LogCapture logs;
    render::SpriteRef s = render::LoadSprite("Sprites/I18n/Nowhere");
    ASSERT_NE(s, nullptr);
    // A missing sprite still gives an object with a texture; the placeholder flag and the error
    // line tell it apart from a loaded one.
    ASSERT_NE(s->texture, nullptr);
    EXPECT_TRUE(s->texture->isPlaceholder());
    EXPECT_EQ(logs.Count("Nowhere", engine::LogLevel::Error), 1);
}

}  // namespace
