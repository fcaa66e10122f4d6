// The bonus bookkeeping on the game scene: counting down over games, bonuses unlocked
// for ever across a restart, exclusion by a map, activation ahead of the listeners that
// subscribe at their first frame, and what the bonuses do in play.
#include <string>
#include <vector>

#include "game/player/PrefabThrower.h"
#include "game/projections/BottleController.h"
#include "game/projections/Geysir.h"
#include "game/projections/Projection_Maelstrom.h"
#include "game/ui/ButtonCooldown.h"
#include "platform/ui/UI.h"
#include "platform/engine/Log.h"
#include "tests/game_bonuses/BonusFixture.h"

namespace douse::test {
namespace {

// The bonus key, space included; the stored key is this text behind "BONUS".
const char* kTriple = "TRIPLE SHOT";

// Traces the counter of a two-game unlock: the first start is on and its loss leaves 1, the second
// is on and leaves 0, the third is off and the counter stays at 0 instead of going negative.
TEST_F(BonusTest, AnUnlockForTwoGamesIsOnAtTheirStartsAndOffAtTheThird) {
    Boot();
    BonusModule::UnlockBonus(kTriple, 2);
    Bonus* triple = Find(kTriple);
    ASSERT_TRUE(triple);
    struct Expect {
        bool onAtStart;
        int leftAfter;
    };
    for (const Expect& e : {Expect{true, 1}, Expect{true, 0}, Expect{false, 0}}) {
        game()->SetState(Game::States::Playing);
        EXPECT_EQ(player()->TripleBonus(), e.onAtStart);
        game()->Lose();
        EXPECT_EQ(triple->persistence(), e.leftAfter);
        // The counter drops at the loss, but the player's flag is only settled at a start, so
        // after the second loss the count is 0 while the effect is still on.
        EXPECT_EQ(player()->TripleBonus(), e.onAtStart) << "effects stay on until the next start";
    }
    // Only the bonuses unlocked for ever are stored.
    EXPECT_EQ(engine::Prefs::GetInt("BONUS" + std::string(kTriple), 0), 0);
}

// A full unlock is stored as -1 at once, even under a key no bonus has; such a key is kept in the
// preferences but does not count as active.
TEST_F(BonusTest, AFullUnlockIsStoredAndSurvivesARestart) {
    Boot();
    BonusModule::UnlockBonus("GEYSERS", BonusModule::FULLY_UNLOCK);
    BonusModule::UnlockBonus("NO SUCH BONUS", BonusModule::FULLY_UNLOCK);
    EXPECT_EQ(engine::Prefs::GetInt("BONUSGEYSERS", 0), -1);
    EXPECT_EQ(engine::Prefs::GetInt("BONUSNO SUCH BONUS", 0), -1);
    EXPECT_FALSE(BonusModule::IsBonusActive("NO SUCH BONUS"));
    engine::Prefs::SetInt("BONUSRAPID FIRE", 3);  // anything but -1 counts as not unlocked

    // Boot replaces the runtime but keeps the preferences, so what follows comes from storage
    // alone. Bonus pointers found before it must not be used after it, hence the fresh Find calls.
    Boot();
    EXPECT_EQ(Find("GEYSERS")->persistence(), BonusModule::FULLY_UNLOCK);
    EXPECT_EQ(Find("RAPID FIRE")->persistence(), 0);
    // Three games in a row show that a full unlock is not used up, while the stored 3 for RAPID
    // FIRE does not turn into three games.
    for (int i = 0; i < 3; ++i) {
        game()->SetState(Game::States::Playing);
        EXPECT_TRUE(player()->GeysirBonus());
        EXPECT_FALSE(player()->FireRateBonus());
        game()->Lose();
        game()->SetState(Game::States::Home);
    }
    EXPECT_EQ(Find("GEYSERS")->persistence(), BonusModule::FULLY_UNLOCK);
}

TEST_F(BonusTest, AMapExcludesABonusWhichStillCountsDown) {
    Boot();
    // The exclusion goes onto the map the home screen already stands on, so the module is reset
    // after it and the unlocks come after the reset.
    game()->map->gameObject().AddComponent<ExcludeBonus>()->bonuses = {"BOTTLE"};
    BonusModule::Reset();
    BonusModule::UnlockBonus("BOTTLE", 2);
    BonusModule::UnlockBonus("TYPHOON", 2);
    EXPECT_FALSE(BonusModule::IsBonusActive("BOTTLE"));
    EXPECT_TRUE(BonusModule::IsBonusActive("TYPHOON"));
    // An excluded bonus is neither active nor listed as inactive, so it cannot be picked from that
    // list either.
    for (Bonus* b : BonusModule::GetInactiveBonuses()) EXPECT_NE(b->key, "BOTTLE");
    game()->SetState(Game::States::Playing);
    EXPECT_FALSE(inGame()->bBottle->gameObject().activeSelf());
    EXPECT_TRUE(inGame()->bTyphoon->gameObject().activeSelf());
    game()->Lose();
    // The game was lost without the bottle being usable, yet its count went from 2 to 1.
    EXPECT_EQ(Find("BOTTLE")->persistence(), 1);
    // Off again at a start without them.
    BonusModule::UnlockBonus("TYPHOON", 0);
    game()->SetState(Game::States::Home);
    game()->SetState(Game::States::Playing);
    EXPECT_FALSE(inGame()->bTyphoon->gameObject().activeSelf());
}

TEST_F(BonusTest, BonusesAreOnBeforeTheListenersThatSubscribeAtTheirFirstFrame) {
    Boot();
    BonusModule::UnlockBonus(kTriple, 1);
    BonusModule::UnlockBonus("RAPID FIRE", 1);
    // Starts empty, so the comparison at the end also fails if the listener is not called at all.
    std::vector<bool> seen;
    game()->onStateChange.AddListener([&](Game::States s) {
        if (s == Game::States::Playing) seen = {player()->TripleBonus(), player()->FireRateBonus()};
    });
    game()->SetState(Game::States::Playing);
    EXPECT_EQ(seen, (std::vector<bool>{true, true}));
}

// Runs the same three weapons with and without the bonus; the plain run proves that the extra two
// throws come from the bonus and not from the weapon set.
TEST_F(BonusTest, TripleShotsThrowFromAllThreeWeaponsAtOnce) {
    for (bool triple : {false, true}) {
        SCOPED_TRACE(triple ? "triple" : "plain");
        Boot();
        player()->SwitchWeapons({WaterProjectionType::MAELSTROM, WaterProjectionType::FISH, WaterProjectionType::TORNADO});
        if (triple) BonusModule::UnlockBonus(kTriple, 1);
        int throws = 0;
        int id = PrefabThrower::Thrown.AddListener([&](engine::GameObject&) { ++throws; });
        game()->SetState(Game::States::Playing);
        Frames(60);  // the weapons go live 0.7 s after the start and throw at once
        EXPECT_EQ(throws, triple ? 3 : 1);
        // The listener holds a reference to this pass's local counter, so it has to be removed
        // before the counter goes out of scope.
        PrefabThrower::Thrown.RemoveListener(id);
    }
}

TEST_F(BonusTest, TheGeyserBonusStartsTheGeyserClocksWhichStandStillWithoutIt) {
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        Boot();
        GeysirManager* geysers = nullptr;
        // Takes the first manager found under any root object, since its place in the scene is not
        // fixed here.
        for (engine::GameObject* root : rt->activeScene().rootObjects())
            if (!geysers) geysers = root->GetComponentInChildren<GeysirManager>();
        ASSERT_TRUE(geysers);
        if (on) BonusModule::UnlockBonus("GEYSERS", 1);
        game()->SetState(Game::States::Playing);
        Frames(30);
        EXPECT_EQ(geysers->IsRunning(), on);
        // With the bonus at least one of the two clocks must be set; without it neither may be,
        // which the comparison with the flag covers in one line.
        EXPECT_EQ(geysers->_timeToSpawnRandomGeysir > 0 || geysers->_timeToSpawnTargetedGeysir > 0, on);
    }
}

TEST_F(BonusTest, BearAndHotdogOnlyWriteTheirLines) {
    Boot();
    auto* holder = new engine::GameObject("Holder");
    Bear* bear = holder->AddComponent<Bear>();
    Hotdog* hotdog = holder->AddComponent<Hotdog>();
    // Opened after the boot, so only the four calls below are counted.
    engine::LogCapture log;
    bear->Activate();
    bear->Deactivate();
    hotdog->Activate();
    hotdog->Deactivate();
    for (const char* line : {"bear activated", "bear deactivated", "hotdog activated", "hotdog deactivated"})
        EXPECT_EQ(log.Count(line), 1) << line;
    // Activating these two must leave the three weapon flags of the player alone.
    EXPECT_FALSE(player()->TripleBonus() || player()->FireRateBonus() || player()->GeysirBonus());
}

// Takes each button through a press, a refused press while resting, the half-way fill, and a
// second press once rested. The second press leaves both buttons resting, which the closing part
// needs to show that the end of play resets them.
TEST_F(BonusTest, TheBonusButtonsPutTheirCopyAheadAndRest) {
    Boot();
    BonusModule::UnlockBonus("BOTTLE", 2);
    BonusModule::UnlockBonus("TYPHOON", 2);
    game()->SetState(Game::States::Playing);
    Frames(2);
    struct Case {
        ui::Button* button;
        const char* what;  // the component of the copy the press puts into the level
    };
    // Counts the direct children of the map that carry the named component; any name other than
    // "BottleController" is taken as the maelstrom.
    auto copies = [this](const char* what) {
        int n = 0;
        for (engine::Transform* t : game()->map->transform().children())
            if (what == std::string("BottleController") ? t->gameObject().GetComponent<BottleController>() != nullptr
                                                        : t->gameObject().GetComponent<Projection_Maelstrom>() != nullptr)
                ++n;
        return n;
    };
    for (const Case& c : {Case{inGame()->bBottle.get(), "BottleController"}, Case{inGame()->bTyphoon.get(), "Projection_Maelstrom"}}) {
        ui::Button* b = c.button;
        SCOPED_TRACE(b->gameObject().name());
        auto* rest = b->GetComponent<ButtonCooldown>();
        ASSERT_TRUE(rest && b->gameObject().activeInHierarchy());
        auto* fill = rest->_imagesFill.empty() ? nullptr : rest->_imagesFill[0].get();
        ASSERT_TRUE(fill) << "the cool-down shows on the button";
        Tap(b);
        ASSERT_EQ(copies(c.what), 1) << "a copy in the level";
        // The new copy is expected as the map's last child, so this must be read before anything
        // else is added there.
        engine::Transform* copy = game()->map->transform().children().back();
        engine::Vector3 ahead = copy->position() - player()->character()->transform().position();
        // Measures distance only: the copy must not land on top of the character.
        EXPECT_GT(ahead.magnitude(), 1.0f);
        EXPECT_FALSE(b->IsInteractable());
        Tap(b);
        EXPECT_EQ(copies(c.what), 1) << "resting";
        // Turns seconds into frames at 60 a second; a rest of 5 s would be 300 frames.
        const int restFrames = static_cast<int>(rest->_cooldown * 60);
        Frames(restFrames / 2);
        // The refused tap above already used two frames of the rest, which the tolerance absorbs.
        EXPECT_NEAR(fill->fillAmount(), 0.5f, 0.05f) << "half rested, half filled";
        // The remainder is computed by subtraction so an odd frame count loses nothing to the
        // halving; the two extra frames carry it past the end.
        Frames(restFrames - restFrames / 2 + 2);
        EXPECT_TRUE(b->IsInteractable());
        EXPECT_FLOAT_EQ(fill->fillAmount(), 1);
        // Counted afresh because the first copy may or may not still be in the level by now.
        const int before = copies(c.what);
        Tap(b);
        EXPECT_EQ(copies(c.what), before + 1) << "rested, it presses again";
        EXPECT_FALSE(b->IsInteractable());
    }
    // Both rest when the game is lost; the next game starts with both ready.
    game()->Lose();
    Frames(1);
    game()->SetState(Game::States::Playing);
    Frames(1);
    for (ui::Button* b : {inGame()->bBottle.get(), inGame()->bTyphoon.get()}) {
        EXPECT_TRUE(b->gameObject().activeInHierarchy() && b->IsInteractable()) << b->gameObject().name() << ": the end of play ends the rest";
        EXPECT_FLOAT_EQ(b->GetComponent<ButtonCooldown>()->_imagesFill[0]->fillAmount(), 1);
    }
}

TEST_F(BonusTest, ABeamFillsAPlacedBottleToItsBurstWithoutSoundErrors) {
    Boot();
    BonusModule::UnlockBonus("BOTTLE", 1);
    game()->SetState(Game::States::Playing);
    Frames(2);
    Tap(inGame()->bBottle.get());
    auto* bottle = game()->map->GetComponentInChildren<BottleController>();
    ASSERT_TRUE(bottle);
    // Capturing starts after the tap, so sounds and lines of placing the bottle are not counted.
    engine::LogCapture log;
    // A hit every frame, as a stream gives: ten pours a tenth of a second apart, then the burst.
    for (int i = 0; i < 90 && !bottle->IsBroken(); ++i) {
        bottle->ApplyCollision({0, 0, 1}, 1);
        Frames(1);
    }
    // The loop also ends after 90 frames, 1.5 s, so this tells a burst from running out of time.
    EXPECT_TRUE(bottle->IsBroken());
    // Hits come every frame but pours are counted in steps, so the number of lines stays at ten
    // however many hits landed.
    EXPECT_EQ(log.Count("[bottle] level"), 10);
    EXPECT_EQ(log.Count("[SOUNDMANAGER]"), 0) << "the doses between pours ask nothing of the sound service";
}

}  // namespace
}  // namespace douse::test
