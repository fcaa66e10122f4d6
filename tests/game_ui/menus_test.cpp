// Win menu: the progress animation's timing, the claim at 100 % and truncation.
#include <gtest/gtest.h>

#include "game/ui/Menus.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/UI.h"

namespace douse {
namespace {

// Builds the win menu by hand and checks how its percentage runs and which buttons it leaves
// showing. SetUI gives the starting percentage and UpdateUI the target; Show then starts the
// animation, which waits half a second and runs for another half.
struct WinMenuTest : ::testing::Test {
    engine::Runtime rt;
    MenuWin* menu = nullptr;
    ui::Button *next = nullptr, *claim = nullptr, *unlock = nullptr;
    ui::Text* percent = nullptr;
    ui::Image* fill = nullptr;

    void SetUp() override {
        auto* canvas = new engine::GameObject("Canvas");
        canvas->AddComponent<ui::Canvas>();
        auto* root = new engine::GameObject("MenuWin", &canvas->transform());
        // Made inactive before MenuWin is added, so the menu does not become active until its
        // buttons, text and image have been assigned below.
        root->SetActive(false);
        menu = root->AddComponent<MenuWin>();
        auto child = [&](const char* name) {
            auto* g = new engine::GameObject(name, &root->transform());
            g->AddComponent<ui::RectTransform>();
            return g;
        };
        next = child("Next")->AddComponent<ui::Button>();
        claim = child("Claim")->AddComponent<ui::Button>();
        unlock = child("Unlock")->AddComponent<ui::Button>();
        // The text gets a parent of its own, as the menu may hide the progress through that
        // parent. Directly under the root, this would hide the whole menu.
        auto* holder = child("Holder");
        auto* text = new engine::GameObject("Percent", &holder->transform());
        percent = text->AddComponent<ui::Text>();
        fill = child("Fill")->AddComponent<ui::Image>();
        menu->bNext = next;
        menu->bClaim = claim;
        menu->bUnlock = unlock;
        menu->_percentTxt = percent;
        menu->_fillImg = fill;
    }
    void Show() { menu->Display(); }
};

TEST_F(WinMenuTest, FortyToSixtyIsReachedOneSecondAfterTheMenuShows) {
    menu->SetUI(nullptr, 40);
    menu->UpdateUI(60);
    Show();
    rt.RunFor(0.45);
    EXPECT_EQ(percent->text, "40%");
    EXPECT_FALSE(next->gameObject().activeSelf());
    // 0.25 s of the 0.5 s run have passed, so the value is near 40 + 20 * 0.5 = 50.
    rt.RunFor(0.3);  // 0.75 s: halfway
    EXPECT_NEAR(menu->_cur_percent, 50, 2);  // frame-quantised, truncated
    rt.RunFor(0.27);  // a little past 1 s
    EXPECT_EQ(percent->text, "60%");
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.6f);
    EXPECT_TRUE(next->gameObject().activeSelf());
    EXPECT_FALSE(claim->gameObject().activeSelf());
}

TEST_F(WinMenuTest, ReachingAHundredHidesUnlockAndShowsClaim) {
    menu->SetUI(nullptr, 80);
    menu->UpdateUI(100);
    // The unlock button goes as soon as the target is 100, before the menu is shown. The claim
    // button comes only after the animation.
    EXPECT_FALSE(unlock->gameObject().activeSelf());
    Show();
    rt.RunFor(1.1);
    EXPECT_EQ(percent->text, "100%");
    EXPECT_TRUE(claim->gameObject().activeSelf());
    EXPECT_FALSE(next->gameObject().activeSelf());
}

TEST_F(WinMenuTest, PercentagesAreTruncated) {
    // 66.7 becomes 66, not 67, both as the target and in the text.
    menu->UpdateUI(66.7f);
    EXPECT_EQ(menu->_target_percent, 66);
    menu->SetUI(nullptr, 66.7f);
    EXPECT_EQ(percent->text, "66%");
}

}  // namespace
}  // namespace douse
