// What the ads service reports to the session analytics: one counter per ad event
// ("interstitial_show", ...) and one AdData record per paid impression of each format.
// IAdsAnalytics is the receiving side; the analytics manager implements it, and
// AdsAnalyticsRecord is a ready in-memory implementation.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace gearvane {

// One paid impression, as the session document carries it.
struct AdData {
    float revenue = 0;
    std::string country_code;
    std::optional<std::string> currency;  // not set by the ads service: posted as null
    std::string network_name;
    std::string ad_unit_id;
    std::string network_placement;
    std::string placement;
    std::string creative_id;
};

class IAdsAnalytics {
public:
    virtual ~IAdsAnalytics() = default;
    virtual void InterstitialShow() = 0;
    virtual void InterstitialClick() = 0;
    virtual void RewardedShow() = 0;
    virtual void RewardedClick() = 0;
    virtual void BannerShow() = 0;
    virtual void BannerClick() = 0;
    virtual void AddInterstitialAdData(const AdData& adData) = 0;
    virtual void AddRewardedAdData(const AdData& adData) = 0;
    virtual void AddBannerAdData(const AdData& adData) = 0;
};

// The session's ad counters ("events") and impression lists, kept in memory.
class AdsAnalyticsRecord : public IAdsAnalytics {
public:
    std::map<std::string, int> events;
    std::vector<AdData> ads_interstitial, ads_rewarded, ads_banner;

    void AddEvent(const std::string& key, int amount) { events[key] += amount; }
    int Count(const std::string& key) const {
        auto it = events.find(key);
        return it == events.end() ? 0 : it->second;
    }

    void InterstitialShow() override { AddEvent("interstitial_show", 1); }
    void InterstitialClick() override { AddEvent("interstitial_click", 1); }
    void RewardedShow() override { AddEvent("rewarded_show", 1); }
    void RewardedClick() override { AddEvent("rewarded_click", 1); }
    void BannerShow() override { AddEvent("banner_show", 1); }
    void BannerClick() override { AddEvent("banner_click", 1); }
    void AddInterstitialAdData(const AdData& adData) override { ads_interstitial.push_back(adData); }
    void AddRewardedAdData(const AdData& adData) override { ads_rewarded.push_back(adData); }
    void AddBannerAdData(const AdData& adData) override { ads_banner.push_back(adData); }
};

}  // namespace gearvane
