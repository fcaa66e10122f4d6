// Feature unlocking: the progress by level, the rewarded unlock, the percentages and the
// tables in the scene.
#include "tests/game_ui/UnlockFixture.h"

namespace douse::test {
namespace {

using States = Game::States;

// Asks for the flag and the visible padlock together, so a false result means that at least one of
// them is off. The icon must be in the scene, as the pointer is used unchecked. The tests below
// change levels through wins, stored values or the reward and use this to see which weapons are
// open.
bool Locked(DragDrop* dd) { return dd->_is_lock && dd->lockimg->gameObject().activeSelf(); }

TEST_F(UnlockTest, StepsAtOneThreeAndSixWithARewardedUnlock) {
    LoadUnlockScene({{1, {Kind::FLUSH}}, {3, {Kind::FISH}}, {6, {Kind::BUBBLE}}}, {Kind::FLUSH, Kind::FISH, Kind::BUBBLE});
    FeaturesUnlock* u = unlock();
    EXPECT_EQ(u->GetUnlockLevel(), 1);
    EXPECT_EQ(u->_previousStepLevel, 1);
    EXPECT_EQ(u->_nextStepLevel, 3);
    // From step 1 to step 3 there are two levels, so each win is worth 100 / 2 = 50 percent.
    EXPECT_FLOAT_EQ(u->_percentInterval, 50);
    EXPECT_FLOAT_EQ(u->_percent, 0);
    EXPECT_FALSE(Locked(Icon(Kind::FLUSH)));
    EXPECT_TRUE(Locked(Icon(Kind::FISH)));
    EXPECT_TRUE(Locked(Icon(Kind::BUBBLE)));
    EXPECT_EQ(WinSprite(), "step3");
    EXPECT_EQ(win()->_percentTxt->text, "0%");

    WinLevel();
    EXPECT_FLOAT_EQ(u->_percent, 50);
    EXPECT_EQ(win()->_cur_percent, 50);
    EXPECT_TRUE(Locked(Icon(Kind::FISH)));

    game()->SetState(States::Playing);
    // WinLevel is not used here, because the checks below need the state right after the win. The
    // weapon is already open and the claim is set before the animation has run.
    game()->Win();
    EXPECT_FALSE(Locked(Icon(Kind::FISH)));
    EXPECT_TRUE(win()->_claim);
    EXPECT_TRUE(home()->NewPower);  // unlocked by a win: the customize button is highlighted
    rt.RunFrames(70);
    EXPECT_EQ(win()->_percentTxt->text, "100%");
    EXPECT_TRUE(win()->bClaim->gameObject().activeSelf());
    game()->SetState(States::Home);

    game()->SetState(States::Playing);
    game()->Win();
    EXPECT_EQ(u->_previousStepLevel, 3);
    EXPECT_EQ(u->_nextStepLevel, 6);
    // The unlock level is now 4, one level into the three from 3 to 6, so the progress is 100 / 3.
    // The menu's target is truncated to 33.
    EXPECT_NEAR(u->_percent, 33.33f, 0.01f);
    EXPECT_EQ(WinSprite(), "step6");
    EXPECT_EQ(win()->_previous_percent, 0);
    EXPECT_EQ(win()->_target_percent, 33);
    rt.RunFrames(70);

    // The reward, at unlock level 4: the bonus grows by 2 and the step is reached.
    u->UnlockNow();
    // 4 + 2 = 6 reaches the last step, so BUBBLE opens without another win.
    EXPECT_EQ(data()->GetLevelUnlock(), 2);
    EXPECT_EQ(u->GetUnlockLevel(), 6);
    EXPECT_FLOAT_EQ(u->_percent, 100);
    EXPECT_FALSE(Locked(Icon(Kind::BUBBLE)));
    EXPECT_EQ(win()->_target_percent, 100);
    EXPECT_FALSE(win()->bUnlock->gameObject().activeSelf());
    rt.RunFrames(70);
    EXPECT_TRUE(win()->bClaim->gameObject().activeSelf());
    game()->SetState(States::Home);

    // Nothing left: the progress goes, and later wins leave it alone.
    game()->SetState(States::Playing);
    game()->Win();
    EXPECT_EQ(u->_nextStepLevel, -1);
    // The parent of the text is the object that holds the whole progress, so the images go with
    // it.
    EXPECT_FALSE(win()->_percentTxt->transform().parent()->gameObject().activeSelf());
    EXPECT_TRUE(win()->bNext->gameObject().activeSelf());
    EXPECT_FALSE(win()->bUnlock->gameObject().activeSelf());
    EXPECT_FALSE(win()->_startCallback);
}

TEST_F(UnlockTest, AReachedStepReadsExactlyAHundredWhateverTheGap) {
    // Summing a thirteenth of a hundred thirteen times in floats gives 99.99999.
    for (int gap : {3, 7, 13, 15, 21, 23, 29}) {
        SCOPED_TRACE(gap);
        engine::Prefs::DeleteAll();
        // Starting at level 1, the step at 1 + gap is reached after exactly `gap` wins; a gap of
        // 13 puts it at level 14.
        LoadUnlockScene({{1, {Kind::FLUSH}}, {1 + gap, {Kind::FISH}}}, {Kind::FLUSH, Kind::FISH});
        for (int i = 0; i < gap; ++i) {
            game()->SetState(States::Playing);
            game()->Win();
            game()->SetState(States::Home);
        }
        EXPECT_FLOAT_EQ(unlock()->_percent, 100);
        // EXPECT_FLOAT_EQ allows a difference of a few units in the last place, so the claim and
        // the open padlock are checked as well.
        EXPECT_TRUE(win()->_claim);
        EXPECT_FALSE(Locked(Icon(Kind::FISH)));
    }
}

TEST_F(UnlockTest, UnlockAllStillFollowsTheRealProgress) {
    LoadUnlockScene({{1, {Kind::FLUSH}}, {5, {Kind::FISH}}, {9, {Kind::BUBBLE}}}, {Kind::FLUSH, Kind::FISH, Kind::BUBBLE}, true);
    for (Kind k : {Kind::FLUSH, Kind::FISH, Kind::BUBBLE}) EXPECT_FALSE(Locked(Icon(k)));
    EXPECT_EQ(unlock()->_nextStepLevel, 5);
    // The interval is still 100 / (5 - 1) = 25, although all three weapons are open. Two wins then
    // give 50.
    EXPECT_FLOAT_EQ(unlock()->_percentInterval, 25);
    WinLevel();
    WinLevel();
    EXPECT_FLOAT_EQ(unlock()->_percent, 50);  // unlock level 3
}

TEST_F(UnlockTest, StoredProgressAtStart) {
    struct Case {
        int level, bonus;
        int previous, next;
        float percent;
    };
    // Steps at 1, 5, 8: the stored level plus the rewarded bonus decides.
    for (Case c : {Case{3, 0, 1, 5, 50}, Case{2, 3, 5, 8, 0}, Case{7, 0, 5, 8, 66.6667f}, Case{12, 0, 8, -1, 0}, Case{6, 4, 8, -1, 0}}) {
        // Level and bonus are packed into one number for the trace: level 2 with bonus 3 reads
        // 203.
        SCOPED_TRACE(c.level * 100 + c.bonus);
        engine::Prefs::DeleteAll();
        // Both values have to be stored before the load, which reads them.
        engine::Prefs::SetInt("LEVEL1", c.level);
        engine::Prefs::SetInt("UNLOCKLEVEL1", c.bonus);
        LoadUnlockScene({{1, {Kind::FLUSH}}, {5, {Kind::FISH}}, {8, {Kind::BUBBLE}}}, {Kind::FLUSH, Kind::FISH, Kind::BUBBLE});
        // Level 2 with bonus 3 counts as 5: that step is reached, the next is 8 and the progress
        // is 0. Level 7 gives (7 - 5) / (8 - 5), or 66.67 percent. From 8 on there is no next
        // step, and -1 says so.
        EXPECT_EQ(unlock()->_previousStepLevel, c.previous);
        EXPECT_EQ(unlock()->_nextStepLevel, c.next);
        if (c.next != -1) {
            EXPECT_NEAR(unlock()->_percent, c.percent, 1e-3);
        }
        // Past the last step the progress is hidden from the start.
        EXPECT_EQ(win()->_percentTxt->transform().parent()->gameObject().activeSelf(), c.next != -1);
        EXPECT_EQ(Locked(Icon(Kind::BUBBLE)), c.level + c.bonus < 8);
    }
}

TEST_F(UnlockTest, TheSecondTableIsRemovedAndTheFirstOrdersTheIcons) {
    // The icons are created in the reverse of the first table's order, so the sibling indexes
    // checked below can only come from sorting by that table.
    LoadUnlockScene({{1, {Kind::BUBBLE}}, {2, {Kind::FISH}}, {4, {Kind::FLUSH}}}, {Kind::FLUSH, Kind::FISH, Kind::BUBBLE}, false,
                    {{1, {Kind::FLUSH}}, {2, {Kind::FISH}}, {3, {Kind::BUBBLE}}});
    // One more tick after the load, so the removal of the second table is complete before it is
    // checked.
    rt.Tick();
    EXPECT_TRUE(game()->_order1);
    EXPECT_FALSE(game()->_order2);
    EXPECT_EQ(Icon(Kind::BUBBLE)->transform().GetSiblingIndex(), 0);
    EXPECT_EQ(Icon(Kind::FISH)->transform().GetSiblingIndex(), 1);
    EXPECT_EQ(Icon(Kind::FLUSH)->transform().GetSiblingIndex(), 2);
    EXPECT_TRUE(Locked(Icon(Kind::FLUSH)));  // the second table's level 1 is not in force
}

}  // namespace
}  // namespace douse::test
