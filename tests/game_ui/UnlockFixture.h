// A flow scene with the real menus around the unlock table: the home menu, the win menu
// with its progress, the customize menu with three slots and one icon per listed weapon
// kind, and the two unlock tables.  The screen is the reference screen, so canvas units
// are pixels; elements are placed by their centres.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "game/ui/DragDrop.h"
#include "game/ui/FeaturesUnlock.h"
#include "game/ui/Menus.h"
#include "game/ui/MenuCustomize.h"
#include "platform/engine/Screen.h"
#include "platform/ui/UI.h"
#include "tests/game/FlowFixture.h"

namespace douse::test {

using Kind = WaterProjectionType;
using Steps = std::vector<std::pair<int, std::vector<Kind>>>;

// Builds a whole flow scene as JSON, loads it and drives it with injected pointer events, so a
// test can win levels, open the customize menu and drag weapons as a player would. LoadUnlockScene
// has to run before the other instance helpers, because the accessors go through the loaded game
// and the pointer helpers use `events`, which is null until the load ends. Objects in the JSON
// find each other by id, so the strings made by Element and IconId must agree with the refs in the
// tables and menus. The screen size is shared state, set in SetUp and put back in TearDown.
class UnlockTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        // Set before a scene is loaded, so that the centre of an element's world rectangle can be
        // used directly as a pointer position.
        engine::Screen::SetSize(1248, 2688);
        ui::RegisterComponents();
        RegisterMenuComponents();
    }
    void TearDown() override {
        // The size is set through a static call and so outlives this test. Tests that run later in
        // the same process start from 540 x 1170 again.
        engine::Screen::SetSize(540, 1170);
        FlowTest::TearDown();
    }

    // Both anchors are the same corner, so x and y are measured from it and the size delta is the
    // full size. A button at (600, 1500) of 200 x 100 covers x 500 to 700 and y 1450 to 1550.
    static Json Rect(float x, float y, float w, float h) {
        return Json{{"type", "RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {0, 0}}, {"anchoredPosition", {x, y}}, {"sizeDelta", {w, h}}};
    }
    static Json Button(const std::string& id, float x, float y) {
        return Json{{"id", id}, {"name", id}, {"components", Json::array({Rect(x, y, 200, 100), Json{{"type", "Image"}}, Json{{"type", "Button"}}})}};
    }
    static Json Image(const std::string& id, Json extra = Json::object()) {
        // The raycast is off because these pictures lie on top of an element or button area; a
        // press has to reach the element that carries the DragDrop, not its icon or padlock.
        Json img{{"type", "Image"}, {"raycastTarget", false}};
        // Merged last, so a key in `extra` replaces the default with the same name.
        img.update(extra);
        return Json{{"id", id}, {"name", id}, {"components", Json::array({Json{{"type", "RectTransform"}}, img})}};
    }
    // A slot or icon element: background, picture and padlock.
    static Json Element(const std::string& id, Kind kind, float x, float y, bool lockedWeapon) {
        // The order of this array matters: the Image has to stay at index 1, because
        // LoadUnlockScene switches off the ghost's raycast through components[1].
        Json comps = Json::array({Rect(x, y, 200, 200), Json{{"type", "Image"}, {"color", lockedWeapon ? "#e0e0e0" : "#404040"}},
                                  Json{{"type", "DragDrop"}, {"_waterType", static_cast<int>(kind)}, {"image", {{"ref", id}}},
                                       {"icon", {{"ref", id + "Icon"}}}, {"lockimg", {{"ref", id + "Lock"}}}}});
        // Icons in the list get this component; slots and the ghost pass false and do without it.
        // It points back to the DragDrop on the same element.
        if (lockedWeapon) comps.push_back(Json{{"type", "LockedWeapon"}, {"dd", {{"ref", id}, {"component", "DragDrop"}}}});
        Json lock = Image(id + "Lock");
        // The padlock starts hidden, so a visible one in a test was shown by the code under test
        // and not by the scene.
        lock["active"] = false;
        return Json{{"id", id}, {"name", id}, {"components", comps}, {"children", Json::array({Image(id + "Icon"), lock})}};
    }
    // The id doubles as the object name, which Icon() uses in its lookup path. It is made from the
    // kind's number, so a kind may be listed only once per scene or two icons would share an id.
    static std::string IconId(Kind k) { return "icon" + std::to_string(static_cast<int>(k)); }

    // Turns the steps into the table's JSON in the order given. {{1, {FLUSH}}, {3, {FISH}}}
    // becomes two entries, level 1 and level 3, each with one ref to an icon. A kind named here
    // must also be in `icons`, or its ref has no target.
    static Json Table(const Steps& steps) {
        Json t = Json::array();
        for (const auto& [level, kinds] : steps) {
            Json features = Json::array();
            for (Kind k : kinds) features.push_back(Json{{"ref", IconId(k)}});
            t.push_back(Json{{"level", level}, {"features", features}});
        }
        return t;
    }

    // Icons sit in a row at y 1000, one per kind of `icons`, 250 px apart from x 150.
    void LoadUnlockScene(const Steps& table, const std::vector<Kind>& icons, bool unlockAll = false, const Steps& second = {}) {
        // Some tests load the scene several times in a loop. Without clearing, the second load
        // would carry sixteen maps and four bosses.
        maps.clear();
        bosses.clear();
        for (int i = 0; i < 8; ++i) maps.push_back(MakeMap("Map" + std::to_string(i + 1), 2));
        for (int i = 0; i < 2; ++i) bosses.push_back(MakeMap("Boss" + std::to_string(i + 1), 2, true));

        Json datas = Json::array();
        // Starts at 1, so the value 0 gets no entry. The other kinds have weapon data whether or
        // not the test gives them an icon.
        for (int k = 1; k < kWaterProjectionTypeCount; ++k) datas.push_back(Json{{"waterType", k}});
        Json player{{"name", "Player"},
                    {"components", Json::array({Json{{"type", "Player"}}, Json{{"type", "WeaponDatas"}, {"_datas", datas}}})},
                    {"children", Json::array({Json{{"name", "Body"}, {"components", Json::array({Json{{"type", "Character"}}})}}})}};

        // Makes an inactive menu stretched over the canvas: anchors 0 to 1 and a size delta of
        // zero. Because the menu fills the canvas, positions of its children are canvas positions.
        auto menu = [](const std::string& id, Json component, Json children) {
            return Json{{"id", id}, {"name", id}, {"active", false},
                        {"components", Json::array({Json{{"type", "RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}, component})},
                        {"children", children}};
        };
        Json home = menu("menuHome", Json{{"type", "MenuHome"}, {"bPlay", {{"ref", "bPlay"}}}, {"bSetting", {{"ref", "bSetting"}}}, {"bCustom", {{"ref", "bCustom"}}}},
                         Json::array({Button("bPlay", 600, 1500), Button("bSetting", 900, 1200), Button("bCustom", 300, 1200)}));
        // The three progress parts share one parent, so the whole progress can be hidden through
        // it. Tests look at the parent of the percent text to see whether that has happened.
        Json holder = [&] {
            Json h{{"name", "Progress"}, {"components", Json::array({Json{{"type", "RectTransform"}}})}};
            h["children"] = Json::array({Image("backImg"), Image("fillImg", Json{{"imageType", 3}}),
                                         Json{{"id", "percentTxt"}, {"name", "Percent"}, {"components", Json::array({Json{{"type", "RectTransform"}}, Json{{"type", "Text"}}})}}});
            return h;
        }();
        Json win = menu("menuWin",
                        Json{{"type", "MenuWin"}, {"bNext", {{"ref", "bNext"}}}, {"bClaim", {{"ref", "bClaim"}}}, {"bUnlock", {{"ref", "bUnlock"}}},
                             {"_backImg", {{"ref", "backImg"}}}, {"_fillImg", {{"ref", "fillImg"}}}, {"_percentTxt", {{"ref", "percentTxt"}}}},
                        Json::array({holder, Button("bNext", 600, 1000), Button("bClaim", 600, 800), Button("bUnlock", 600, 600)}));
        Json slots = Json::array();
        // The slot centres are at x 300, 600 and 900. Slots start with NONE, and what they hold
        // after the load comes from the stored slots and the unlocks.
        for (int i = 0; i < 3; ++i) slots.push_back(Element("slot" + std::to_string(i + 1), Kind::NONE, 300.0f + 300.0f * i, 2000, false));
        Json list = Json::array();
        // Four icons have their centres at x 150, 400, 650 and 900. At 200 px wide they leave gaps
        // of 50 px, so a press at a centre can hit one icon only.
        for (size_t i = 0; i < icons.size(); ++i) list.push_back(Element(IconId(icons[i]), icons[i], 150.0f + 250.0f * i, 1000, true));
        Json ghost = Element("ghost", Kind::NONE, 0, 0, false);
        ghost["active"] = false;
        // The ghost is shown during a drag. If its background took raycasts, it could be hit in
        // place of the slot or icon under the pointer when the drag is released.
        ghost["components"][1]["raycastTarget"] = false;
        Json custom = menu("menuCustomize",
                           Json{{"type", "MenuCustomize"}, {"_done", {{"ref", "bDone"}}}, {"_groupEquiped", {{"ref", "equipped"}}},
                                {"_groupUnequiped", {{"ref", "list"}}}, {"_fakeImage", {{"ref", "ghost"}, {"component", "DragDrop"}}}},
                           Json::array({Json{{"id", "equipped"}, {"name", "Equipped"}, {"components", Json::array({Json{{"type", "RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}})}, {"children", slots}},
                                        Json{{"id", "list"}, {"name", "List"}, {"components", Json::array({Json{{"type", "RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}})}, {"children", list}},
                                        Button("bDone", 600, 300), ghost}));
        Json canvas{{"name", "Canvas"},
                    {"components", Json::array({Json{{"type", "RectTransform"}}, Json{{"type", "Canvas"}}})},
                    {"children", Json::array({home, menu("menuGame", Json{{"type", "MenuGame"}}, Json::array()),
                                              menu("menuLose", Json{{"type", "MenuLose"}}, Json::array()), win, custom})}};
        Json gameComponent{{"type", "Game"}, {"_order1", {{"ref", "order1"}, {"component", "FeaturesUnlock"}}},
                           {"_order2", {{"ref", "order2"}, {"component", "FeaturesUnlock"}}}};
        // Each name serves both as the field of the Game component and as the id of the menu, so
        // the two have to stay the same.
        for (const char* m : {"menuHome", "menuGame", "menuLose", "menuWin", "menuCustomize"}) gameComponent[m] = {{"ref", m}};
        // Both tables are loaded disabled, and `unlockAll` is given to the first one only. With
        // the default for `second`, the second table exists but has no steps.
        Json unlocks{{"name", "Unlocks"},
                     {"children", Json::array({Json{{"id", "order1"}, {"name", "Order1"}, {"components", Json::array({Json{{"type", "FeaturesUnlock"}, {"enabled", false}, {"_unlockAll", unlockAll}, {"_lockedFeatures", Table(table)}}})}},
                                               Json{{"id", "order2"}, {"name", "Order2"}, {"components", Json::array({Json{{"type", "FeaturesUnlock"}, {"enabled", false}, {"_lockedFeatures", Table(second)}}})}}})}};
        Json objects = Json::array({player, Json{{"name", "Camera"}, {"id", "camera"}},
                                    Json{{"name", "Cam"}, {"components", Json::array({Json{{"type", "Cam"}, {"qvCamera", {{"ref", "camera"}}}}})}},
                                    Json{{"name", "DataManager"}, {"components", Json::array({Json{{"type", "DataManager"}}})}},
                                    Json{{"name", "ResourcesManager"}, {"components", Json::array({Json{{"type", "ResourcesManager"}, {"ignoreFirstMapRandom", 2}}})}},
                                    Json{{"name", "Game"}, {"components", Json::array({gameComponent})}}, canvas, unlocks});
        scene = engine::Template::Parse("Scenes/UnlockTest", Json{{"scene", "UnlockTest"}, {"objects", objects}});
        // Template problems show up in the log, so it is checked before the scene is loaded. A
        // failed ASSERT returns from this helper only, not from the test that called it.
        ASSERT_EQ(log.Count("[template]"), 0) << "the test scene is broken";
        engine::LoadScene(scene);
        selection()->_maps = maps;
        selection()->bossMaps = bosses;
        // One icon per step, told apart by name.
        for (UnlockData& d : unlock()->_lockedFeatures)
            d.sprite = render::Sprite::FromTexture(render::WhiteTexture(), "step" + std::to_string(d.level));
        // The start-up work runs in this tick, so the maps, bosses and step sprites have to be
        // assigned between the load and here. Tests read results such as the sprite name "step3"
        // straight after this function.
        rt.Tick();
        // Fetched again at the end of each load; the pointer helpers use it without a null check.
        events = &rt.Service<ui::EventSystem>();
    }

    // Looked up at each call, so it follows the scene loaded last. A pointer that a test keeps
    // itself is good for one load only.
    FeaturesUnlock* unlock() const { return dynamic_cast<FeaturesUnlock*>(game()->FeaturesUnlock()); }
    MenuWin* win() const { return dynamic_cast<MenuWin*>(game()->menuWin.get()); }
    MenuHome* home() const { return dynamic_cast<MenuHome*>(game()->menuHome.get()); }
    MenuCustomize* custom() const { return dynamic_cast<MenuCustomize*>(game()->menuCustomize.get()); }
    // Finds an icon by the kind it was created for, not by what it holds now. After an exchange
    // Icon(FLUSH) may hold NONE or another weapon. Returns null for a kind that was not in
    // `icons`.
    DragDrop* Icon(Kind k) const {
        engine::Transform* t = custom()->transform().Find("List/" + IconId(k));
        return t ? t->gameObject().GetComponent<DragDrop>() : nullptr;
    }
    Kind SlotKind(int i) const { return custom()->Slot(i)->waterType(); }
    std::vector<Kind> Slots() const { return {SlotKind(0), SlotKind(1), SlotKind(2)}; }
    // Gives an empty string when the fill image has no sprite, so a comparison fails cleanly
    // instead of using a null sprite.
    std::string WinSprite() const { return win()->_fillImg->sprite ? win()->_fillImg->sprite->name : ""; }

    // One level won and the win menu's animation run; then back home.
    void WinLevel() {
        // The order is Playing, Win, Home. Tests that need to look at the state between the win
        // and the return home run these steps themselves.
        game()->SetState(Game::States::Playing);
        game()->Win();
        rt.RunFrames(70);  // 0.5 s wait + 0.5 s run, with a margin
        game()->SetState(Game::States::Home);
        rt.Tick();
    }

    static engine::Vector2 Center(engine::Component* c) { return c->GetComponent<ui::RectTransform>()->worldRect().center(); }
    // Each pointer event gets a tick of its own, so presses and releases are handled in separate
    // frames. A Tap therefore takes two frames, which counts in tests that measure the selection
    // time.
    void Down(engine::Vector2 p) { events->Inject({0, p, ui::PointerInput::Phase::Began}); rt.Tick(); }
    void MoveTo(engine::Vector2 p) { events->Inject({0, p, ui::PointerInput::Phase::Moved}); rt.Tick(); }
    void Up(engine::Vector2 p) { events->Inject({0, p, ui::PointerInput::Phase::Ended}); rt.Tick(); }
    void Tap(engine::Component* c) { Down(Center(c)); Up(Center(c)); }
    void Drag(engine::Vector2 a, engine::Vector2 b) {
        Down(a);
        // Moves in four equal steps. From x 0 to x 400 the pointer passes 100, 200, 300 and 400,
        // then is released at 400, for six frames in all with the press and release.
        for (int i = 1; i <= 4; ++i) MoveTo(a + (b - a) * (static_cast<float>(i) / 4));
        Up(b);
    }
    void OpenCustomize() {
        // The home menu has to be showing, since the tap goes through the real button.
        Tap(home()->bCustom.get());
        ASSERT_TRUE(custom()->gameObject().activeInHierarchy());
    }

    ui::EventSystem* events = nullptr;
};

}  // namespace douse::test
