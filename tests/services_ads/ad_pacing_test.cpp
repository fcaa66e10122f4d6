// The pacing the shipped configuration gives a new player: no interstitial before the
// game has started its third level, then at most one a minute (a watched rewarded ad
// restarts the minute), whichever menu asks.  Counted in frames of a fixed 1/60 s.
#include "platform/engine/Resources.h"
#include "tests/services_ads/AdsTestKit.h"

namespace adstest {
namespace {

class ShippedPacing : public AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        QVConfigRef shipped = QVConfig::Create();
        ASSERT_TRUE(shipped) << "no QVConfigData under " << engine::Resources::Root();
        config = std::make_shared<QVConfig>(*shipped);
        Boot();
        ASSERT_TRUE(ads->isEnableInterstitial());
    }
    // One level of play reported as the game does, then the result menu's request.
    bool PlayLevelThenAsk(int level, double seconds) {
        q->OnGameStarted(level);
        Run(seconds);
        q->OnGameFinished(true);
        return ads->ShowInterstitial();
    }
    void Close() {
        rt->Tick();
        CloseWhenAllowed();
    }
};

TEST_F(ShippedPacing, TheFirstTwoLevelsOfANewPlayerAreFreeOfInterstitials) {
    EXPECT_FALSE(ads->ShowInterstitial());  // PLAY of level 1: the run's skipped chance
    EXPECT_FALSE(PlayLevelThenAsk(1, 70));
    EXPECT_FALSE(ads->ShowInterstitial());  // PLAY of level 2
    EXPECT_FALSE(PlayLevelThenAsk(2, 70));
    // PLAY of level 3 still belongs to the second level; even ignoring the interval.
    EXPECT_FALSE(ads->ShowInterstitial(nullptr, -1, true));
    EXPECT_FALSE(ads->ShowInterstitial());
    EXPECT_TRUE(PlayLevelThenAsk(3, 30));
    Close();
    EXPECT_EQ(data->GetInterstitialsNb(), 1);
}

TEST_F(ShippedPacing, AfterThatAnInterstitialComesAtMostOnceAMinute) {
    EXPECT_FALSE(ads->ShowInterstitial());
    EXPECT_TRUE(PlayLevelThenAsk(12, 61));
    Close();
    // HOME in play, RETRY after a loss, NEXT after a win, NO THANKS: one interval for all.
    q->OnGameStarted(13);
    Run(58.9);
    EXPECT_FALSE(ads->ShowInterstitial());  // HOME
    q->OnGameFinished(false);
    Run(1.0);
    EXPECT_FALSE(ads->ShowInterstitial());  // RETRY at 59.9 s
    Run(0.15);
    EXPECT_TRUE(ads->ShowInterstitial());  // RETRY at 60.05 s
    Close();
}

TEST_F(ShippedPacing, AWatchedRewardedAdRestartsTheMinute) {
    EXPECT_FALSE(ads->ShowInterstitial());
    q->OnGameStarted(20);
    Run(45);
    ASSERT_TRUE(ads->ShowRewarded([](bool) {}));
    Close();
    Run(30);
    EXPECT_FALSE(ads->ShowInterstitial());
    Run(30.2);
    EXPECT_TRUE(ads->ShowInterstitial());
}

}  // namespace
}  // namespace adstest
