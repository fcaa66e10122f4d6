// What the ads service puts into the session: counters, paid impressions, and the
// frames measured while a full-screen advertisement is on screen.
#include "tests/services_ads/AdsTestKit.h"

namespace adstest {
namespace {

TEST_F(AdsFixture, AnInterstitialIsCountedInTheSessionAndItsFramesMeasuredApart) {
    Boot();
    ads->analyticsSink = nullptr;  // the analytics manager takes the counters
    AnalyticsManager& a = *q->analyticsManager;
    PrimeAndWait();
    EXPECT_EQ(a.GetFpsAds(), 0);
    WatchInterstitial();
    SessionData& s = a.session();
    EXPECT_EQ(s.events["interstitial_show"], 1);
    ASSERT_EQ(s.ads_interstitial.size(), 1u);
    EXPECT_EQ(s.ads_interstitial[0].country_code, "FR");
    EXPECT_FALSE(s.ads_interstitial[0].currency.has_value());
    EXPECT_EQ(a.GetFpsAds(), 60);
    EXPECT_EQ(a.GetFpsNoAds(), 60);
    EXPECT_EQ(a.GetFps(), 60);
    EXPECT_EQ(record.Count("interstitial_show"), 0);
}

}  // namespace
}  // namespace adstest
