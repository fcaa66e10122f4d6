// The customize menu: exchanges by drag and by two quick taps, the start-up restore of
// the slots through the unlocks, DONE and the back key; the cool-down button.
#include "game/player/WeaponData.h"
#include "game/ui/ButtonCooldown.h"
#include "platform/engine/Input.h"
#include "tests/game_ui/UnlockFixture.h"

namespace douse::test {
namespace {

using States = Game::States;

// 0.2 s of selection is 12 frames at 60 per second.
constexpr int kLapse = 13;

// Plays the customize menu through real presses and drags, then checks what slots, icons and
// stored values hold. Preferences have to be written before the scene is loaded, because the slots
// are restored during the load. A finished drag or a single tap can leave an element selected for
// a short time, so tests let kLapse frames pass before the next, unrelated gesture.
class CustomizeTest : public UnlockTest {
protected:
    // Stored slots FLUSH, FISH, MISSILE with MISSILE still locked: after the start-up
    // unlocks slot 3 is empty and BUBBLE waits in the list.
    void LoadWithFreeSlot() {
        engine::Prefs::SetInt("SLOT11", static_cast<int>(Kind::FLUSH));
        engine::Prefs::SetInt("SLOT21", static_cast<int>(Kind::FISH));
        engine::Prefs::SetInt("SLOT31", static_cast<int>(Kind::MISSILE));
        // The game starts at level 1, so the step at 9 is not reached and MISSILE stays locked.
        // Its stored place is not given to BUBBLE, which leaves one empty slot and one free weapon
        // to work with.
        LoadUnlockScene({{1, {Kind::FLUSH, Kind::FISH, Kind::BUBBLE}}, {9, {Kind::MISSILE}}},
                        {Kind::FLUSH, Kind::FISH, Kind::BUBBLE, Kind::MISSILE});
        ASSERT_EQ(Slots(), (std::vector<Kind>{Kind::FLUSH, Kind::FISH, Kind::NONE}));
        OpenCustomize();
    }
    DragDrop* SlotAt(int i) const { return custom()->Slot(i); }
    void PressBack() {
        // The flag is raised before the tick, so the press is handled within that frame.
        rt.Service<engine::InputQueue>().backPressed = true;
        rt.Tick();
    }
};

TEST_F(CustomizeTest, AFreshInstallFillsSlotTwoThenOneThenThree) {
    LoadUnlockScene({{1, {Kind::FLUSH, Kind::FISH, Kind::BUBBLE, Kind::MISSILE}}}, {Kind::FLUSH, Kind::FISH, Kind::BUBBLE, Kind::MISSILE});
    // The table order is FLUSH, FISH, BUBBLE, MISSILE. FLUSH goes to slot 2, FISH to slot 1 and
    // BUBBLE to slot 3, which gives FISH, FLUSH, BUBBLE when read from slot 1.
    EXPECT_EQ(Slots(), (std::vector<Kind>{Kind::FISH, Kind::FLUSH, Kind::BUBBLE}));
    EXPECT_EQ(Icon(Kind::MISSILE)->waterType(), Kind::MISSILE);  // no slot left
    EXPECT_EQ(Icon(Kind::FLUSH)->waterType(), Kind::NONE);       // took the slot's empty contents
    EXPECT_FALSE(engine::Prefs::HasKey("SLOT21"));               // the restore stores nothing
}

TEST_F(CustomizeTest, StoredSlotsComeBackWhateverTheUnlockOrder) {
    engine::Prefs::SetInt("SLOT11", static_cast<int>(Kind::BUBBLE));
    engine::Prefs::SetInt("SLOT21", static_cast<int>(Kind::FLUSH));
    engine::Prefs::SetInt("SLOT31", static_cast<int>(Kind::FISH));
    // FISH is unlocked first but belongs in slot 3, and MISSILE comes second although it is not
    // stored at all. MISSILE must stay in the list even though slots are still empty at that
    // moment.
    LoadUnlockScene({{1, {Kind::FISH, Kind::MISSILE, Kind::FLUSH, Kind::BUBBLE}}}, {Kind::FISH, Kind::MISSILE, Kind::FLUSH, Kind::BUBBLE});
    EXPECT_EQ(Slots(), (std::vector<Kind>{Kind::BUBBLE, Kind::FLUSH, Kind::FISH}));
    EXPECT_EQ(Icon(Kind::MISSILE)->waterType(), Kind::MISSILE);
}

TEST_F(CustomizeTest, DraggingAnIconOntoAnEmptySlotEquipsIt) {
    LoadWithFreeSlot();
    // The icon and the slot exchange contents: the slot held NONE and gets BUBBLE, and the icon
    // gets NONE.
    Drag(Center(Icon(Kind::BUBBLE)), Center(SlotAt(2)));
    EXPECT_EQ(SlotKind(2), Kind::BUBBLE);
    EXPECT_EQ(Icon(Kind::BUBBLE)->waterType(), Kind::NONE);
    EXPECT_FALSE(Icon(Kind::BUBBLE)->icon->enabled());  // an empty-looking icon is left behind
    EXPECT_FALSE(custom()->_fakeImage->gameObject().activeSelf());
    EXPECT_EQ(custom()->_echangeWeapon.size(), 1u);  // the end of the drag selects the icon again...
    rt.RunFrames(kLapse);
    EXPECT_TRUE(custom()->_echangeWeapon.empty());  // ...and that lapses
}

TEST_F(CustomizeTest, TwoTapsExchangeOnlyWithinTheSelectionTime) {
    struct Case {
        int framesBetween;
        bool exchanged;
    };
    // The selection lasts 12 frames and the taps add a few of their own. With 0 or 8 frames
    // between them the second tap still finds the first selected; with 18 it does not.
    for (Case c : {Case{0, true}, Case{8, true}, Case{18, false}}) {
        SCOPED_TRACE(c.framesBetween);
        // Each case loads the scene afresh, so nothing stored in the previous case may carry over.
        engine::Prefs::DeleteAll();
        LoadWithFreeSlot();
        Tap(SlotAt(0));
        rt.RunFrames(c.framesBetween);
        Tap(Icon(Kind::BUBBLE));
        EXPECT_EQ(SlotKind(0), c.exchanged ? Kind::BUBBLE : Kind::FLUSH);
        EXPECT_EQ(Icon(Kind::BUBBLE)->waterType(), c.exchanged ? Kind::FLUSH : Kind::BUBBLE);
        // After a late second tap the icon is selected on its own, so it needs the same time to
        // lapse before the list is empty.
        rt.RunFrames(kLapse);
        EXPECT_TRUE(custom()->_echangeWeapon.empty());
    }
}

TEST_F(CustomizeTest, ReleasingOverEmptySpaceOrALockedIconChangesNothing) {
    LoadWithFreeSlot();
    // This point lies between the icon row at y 1000 and the slots at y 2000. The play button has
    // the same position, but its menu is hidden while the customize menu is open.
    Drag(Center(Icon(Kind::BUBBLE)), {600, 1500});
    EXPECT_TRUE(custom()->_echangeWeapon.empty());  // selected twice: exchanged with itself
    EXPECT_EQ(Icon(Kind::BUBBLE)->waterType(), Kind::BUBBLE);

    Drag(Center(Icon(Kind::BUBBLE)), Center(Icon(Kind::MISSILE)));
    EXPECT_EQ(Icon(Kind::BUBBLE)->waterType(), Kind::BUBBLE);
    EXPECT_EQ(Icon(Kind::MISSILE)->waterType(), Kind::MISSILE);
    EXPECT_TRUE(custom()->_echangeWeapon.empty());

    // A locked icon does not even lift its ghost.
    Down(Center(Icon(Kind::MISSILE)));
    EXPECT_FALSE(custom()->_fakeImage->gameObject().activeSelf());
    Up(Center(Icon(Kind::MISSILE)));
    EXPECT_TRUE(custom()->_echangeWeapon.empty());
}

TEST_F(CustomizeTest, DoneNeedsAWeaponThenStoresTheSlotsAndGoesHome) {
    LoadWithFreeSlot();
    // Empty both equipped slots into the empty-looking icons the start-up left behind.
    Drag(Center(SlotAt(0)), Center(Icon(Kind::FLUSH)));
    // The end of a drag leaves an element selected. Without this wait the next press could be
    // taken as the second half of an exchange with it.
    rt.RunFrames(kLapse);
    Drag(Center(SlotAt(1)), Center(Icon(Kind::FISH)));
    rt.RunFrames(kLapse);
    ASSERT_EQ(Slots(), (std::vector<Kind>{Kind::NONE, Kind::NONE, Kind::NONE}));
    EXPECT_FALSE(custom()->_done->IsInteractable());
    // Both ways out are tried, the button and the back key, and neither may close the menu while
    // all the slots are empty.
    Tap(custom()->_done.get());
    PressBack();
    EXPECT_TRUE(custom()->gameObject().activeInHierarchy());  // no way out without a weapon

    // The icon of FISH holds FISH again, since the second drag above exchanged it with the slot.
    Drag(Center(Icon(Kind::FISH)), Center(SlotAt(2)));
    EXPECT_TRUE(custom()->_done->IsInteractable());
    rt.RunFrames(kLapse);
    Tap(custom()->_done.get());
    EXPECT_FALSE(custom()->gameObject().activeInHierarchy());
    EXPECT_TRUE(home()->gameObject().activeInHierarchy());
    // The slots are stored as numbers when the menu closes. The first two are empty and give 0;
    // the third gives the number of FISH.
    EXPECT_EQ(data()->Slot1(), 0);
    EXPECT_EQ(data()->Slot2(), 0);
    EXPECT_EQ(data()->Slot3(), static_cast<int>(Kind::FISH));
}

TEST_F(CustomizeTest, WeaponsThenDoneOrBackLeaveAWorkingHomeMenu) {
    LoadUnlockScene({{1, {Kind::FLUSH}}}, {Kind::FLUSH});
    // FLUSH is equipped from the start, so both ways out are open. The second round also proves
    // that the home menu still works after the first return.
    for (bool viaBack : {false, true}) {
        SCOPED_TRACE(viaBack);
        OpenCustomize();
        EXPECT_FALSE(home()->gameObject().activeSelf());
        if (viaBack) PressBack();
        else Tap(custom()->_done.get());
        EXPECT_FALSE(custom()->gameObject().activeSelf());
        ASSERT_TRUE(home()->gameObject().activeSelf());
    }
    Tap(home()->bPlay.get());
    EXPECT_EQ(game()->state(), States::Playing);
    // In play the back key leaves the level as the home button does.
    PressBack();
    EXPECT_EQ(game()->state(), States::Home);
}

TEST_F(CustomizeTest, AnEmptySlotDisablesItsInGameButtonButKeepsTheIcon) {
    LoadUnlockScene({{1, {Kind::FLUSH}}}, {Kind::FLUSH});
    auto* menu = dynamic_cast<MenuGame*>(game()->menuGame.get());
    std::vector<ui::Image*> icons;
    for (int i = 0; i < 3; ++i) {
        // The fixture's game menu has no weapon buttons, so three are made here, each with its
        // icon as a child object.
        auto* b = new engine::GameObject("Weapon" + std::to_string(i), &menu->transform());
        b->AddComponent<ui::RectTransform>();
        menu->bWeapons.emplace_back(b->AddComponent<ui::Button>());
        icons.push_back((new engine::GameObject("Icon", &b->transform()))->AddComponent<ui::Image>());
    }
    render::SpriteRef sprite = render::Sprite::FromTexture(render::WhiteTexture(), "icon");
    // The weapon kind decides whether the button can be pressed, while the sprite is shown in
    // either case.
    menu->SetIcone(0, WeaponData{Kind::NONE, nullptr, sprite});
    menu->SetIcone(1, WeaponData{Kind::FISH, nullptr, sprite});
    EXPECT_FALSE(menu->bWeapons[0]->interactable());
    EXPECT_EQ(icons[0]->sprite, sprite);
    EXPECT_TRUE(menu->bWeapons[1]->interactable());
}

TEST_F(CustomizeTest, ACoolDownEndsAtTheNextFrameAfterAStateChange) {
    LoadUnlockScene({{1, {Kind::FLUSH}}}, {Kind::FLUSH});
    // Placed beside the home menu and not inside it, because the change to Playing hides that menu
    // and the button has to stay active.
    auto* g = new engine::GameObject("Bottle", home()->transform().parent());
    g->AddComponent<ui::RectTransform>();
    g->AddComponent<ui::Image>();
    auto* button = g->AddComponent<ui::Button>();
    auto* fill = (new engine::GameObject("Fill", &g->transform()))->AddComponent<ui::Image>();
    auto* dim = (new engine::GameObject("Dim", &g->transform()))->AddComponent<ui::Image>();
    auto* cool = g->AddComponent<ButtonCooldown>();
    cool->_imagesFill.emplace_back(fill);
    cool->_imagesTransparent.emplace_back(dim);
    // The images are assigned before this tick, so the component starts with both lists filled.
    rt.Tick();
    button->onClick.Invoke();
    EXPECT_FALSE(button->interactable());
    EXPECT_FLOAT_EQ(dim->color.a, 1 / 1.5f);
    // One second at 60 frames per second: the fill has reached about 0.2 and the button is still
    // blocked.
    rt.RunFrames(60);
    EXPECT_NEAR(fill->fillAmount(), 0.2f, 0.01f);
    EXPECT_FALSE(button->interactable());
    game()->SetState(States::Playing);
    // The state change sets the fill to 1 at once, but the button stays blocked and becomes usable
    // only in the next tick.
    EXPECT_FLOAT_EQ(fill->fillAmount(), 1);
    EXPECT_FALSE(button->interactable());
    rt.Tick();
    EXPECT_TRUE(button->interactable());
    EXPECT_FLOAT_EQ(dim->color.a, 1);
}

}  // namespace
}  // namespace douse::test
