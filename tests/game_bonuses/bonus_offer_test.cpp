// The rewarded offer on the home screen: when it shows, what it offers, a reward earned
// by watching the advertisement to its end, and the decline path.
#include <set>

#include "platform/ui/UI.h"
#include "services/AdsManager.h"
#include "services/QVManager.h"
#include "tests/game_bonuses/BonusFixture.h"

namespace douse::test {
namespace {

bool Shown(const engine::Component* c) { return c && c->gameObject().activeInHierarchy(); }

class OfferTest : public BonusTest {
protected:
    // Watches what is on screen to its end (a rewarded one) or as soon as it lets go.
    void CloseAds(bool watchRewarded) {
        sdk::AdMediation& ads = sdk::AdMediation::Get();
        const sdk::AdOverlay& ad = ads.overlay();
        RunUntil([&] {
            if (!ad.visible()) return true;
            bool rewarded = ad.kind == sdk::AdOverlay::Kind::Rewarded;
            if (ad.closeAllowed() && (!rewarded || !watchRewarded || ad.rewardGranted)) ads.Close();
            return false;
        });
        Frames(2);
    }
    std::set<std::string> OfferedKeys() const {
        std::set<std::string> keys;
        for (const auto& b : offer()->bonusBtn())
            if (b && b->data()) keys.insert(b->data()->key);
        return keys;
    }
};

TEST_F(OfferTest, ShowsFromTheSecondLevelWhileNoBonusIsActive) {
    struct Case {
        const char* name;
        int level;
        const char* active;  // a bonus unlocked before the home screen, or none
        bool open;
    };
    for (const Case& c : {Case{"first level", 1, nullptr, false}, Case{"second level", 2, nullptr, true},
                          Case{"a bonus active", 2, "RAPID FIRE", false}}) {
        SCOPED_TRACE(c.name);
        engine::Prefs::DeleteAll();
        if (c.active) engine::Prefs::SetInt(std::string("BONUS") + c.active, BonusModule::FULLY_UNLOCK);
        Boot(c.level);
        EXPECT_EQ(Shown(offer()), c.open);
        EXPECT_EQ(Shown(home()->bPlay.get()), !c.open);
        EXPECT_EQ(offer()->bonusBtn().size(), c.open ? 2u : 0u);
        if (c.open) {
            EXPECT_EQ(OfferedKeys().size(), 2u) << "two different bonuses";
        }
    }
}

TEST_F(OfferTest, OffersOnlyWhatTheMapLeavesAvailable) {
    Boot(2);
    game()->map->gameObject().AddComponent<ExcludeBonus>()->bonuses = {"TRIPLE SHOT", "RAPID FIRE", "BOTTLE", "TYPHOON"};
    offer()->Hide();
    offer()->Display();
    EXPECT_EQ(OfferedKeys(), (std::set<std::string>{"GEYSERS"}));
    game()->map->gameObject().GetComponent<ExcludeBonus>()->bonuses.push_back("GEYSERS");
    offer()->Display();
    EXPECT_FALSE(Shown(offer())) << "nothing left to offer";
    EXPECT_TRUE(Shown(home()->bPlay.get()));
}

TEST_F(OfferTest, AWatchedRewardUnlocksTheBonusAndBringsPlayBack) {
    Boot(2);
    Frames(180);  // the rewarded advertisement loads
    ASSERT_EQ(offer()->bonusBtn().size(), 2u);
    BonusButton* first = offer()->bonusBtn()[0].get();
    BonusButton* second = offer()->bonusBtn()[1].get();
    std::string key = first->data()->key;

    // Closed before its end: no reward, the offer stays as it was.
    first->bActivate->onClick.Invoke();
    CloseAds(false);
    EXPECT_EQ(first->data()->persistence(), 0);
    EXPECT_TRUE(Shown(offer()->bNoThanks.get()));
    EXPECT_FALSE(Shown(home()->bPlay.get()));

    Frames(180);  // the next one loads
    first->bActivate->onClick.Invoke();
    CloseAds(true);
    EXPECT_EQ(first->data()->persistence(), 2);
    EXPECT_FALSE(first->bActivate->IsInteractable());
    EXPECT_EQ(first->bActivate->GetComponent<ui::Image>()->color, (engine::Color{0, 1, 0, 1}));
    EXPECT_TRUE(second->bActivate->IsInteractable()) << "the other offer stays usable";
    Frames(35);  // the decline button fades out over 0.5 s
    EXPECT_FALSE(Shown(offer()->bNoThanks.get()));
    EXPECT_TRUE(Shown(home()->bPlay.get()));

    // The next game carries it; the offer is gone from the next home screen while it lasts.
    game()->SetState(Game::States::Playing);
    EXPECT_TRUE(BonusModule::IsBonusActive(key));
    game()->Lose();
    game()->SetState(Game::States::Home);
    EXPECT_FALSE(Shown(offer()));
    EXPECT_TRUE(Shown(home()->bPlay.get()));
}

TEST_F(OfferTest, DecliningClosesTheOfferWithOrWithoutAnInterstitial) {
    for (bool adsReady : {false, true}) {
        SCOPED_TRACE(adsReady ? "after an interstitial" : "no advertisement");
        // Interstitials start with the third level, once a game of it has begun.
        Boot(3);
        if (adsReady) {
            gearvane::QVManager& qv = *gearvane::QVManager::instance;
            qv.OnGameStarted(3);
            qv.OnGameFinished(false);
            // The run's first chance is skipped; the next comes once the interval is over.
            qv.adsManager->ShowInterstitial();
            Frames(65 * 60);
        }
        Frames(2);
        ASSERT_TRUE(Shown(offer()));
        sdk::AdMediation& ads = sdk::AdMediation::Get();
        int before = ads.impressions(sdk::AdFormat::Interstitial);
        offer()->bNoThanks->onClick.Invoke();
        EXPECT_EQ(Shown(offer()), adsReady) << "open until the advertisement closes";
        CloseAds(false);
        EXPECT_EQ(ads.impressions(sdk::AdFormat::Interstitial) - before, adsReady ? 1 : 0);
        EXPECT_FALSE(Shown(offer()));
        EXPECT_TRUE(Shown(home()->bPlay.get()));
        EXPECT_TRUE(offer()->bonusBtn().empty());
        EXPECT_TRUE(BonusModule::GetActiveBonuses().empty()) << "declining grants nothing";
    }
}

}  // namespace
}  // namespace douse::test
