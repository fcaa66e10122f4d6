// AdMediationSettings: how the stand-in ad network behaves: fill rate, latencies,
// countdowns, revenues, the user's country and GDPR region.  Read from the resource
// "AdMediationSettings" (Src/Resources/AdMediationSettings.json); tests and the autoplay
// bot replace them in code.  Outcome queues, when not empty, decide the next loads,
// displays and revenues before any random draw, so any outcome can be forced.
#pragma once

#include <deque>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/sdk/ads/AdTypes.h"

namespace sdk {

struct AdFormatSettings {
    float fillRate = 1.0f;         // chance that a load succeeds
    float loadLatency = 1.0f;      // seconds from a load request to its answer
    float displayFailRate = 0.0f;  // chance that a show fails to display
    float duration = 5.0f;         // countdown of a full-screen ad; a rewarded pays at its end
    float closableAfter = 5.0f;    // seconds before the close button works
    double revenue = 0.001;        // paid per impression (per refresh for a banner)
    std::string networkName = "TestNetwork";
    std::string networkPlacement = "test_placement";
    std::string creativeIdentifier = "test_creative";
    // Consumed front first; true = filled / displayed.
    std::deque<bool> loadOutcomes;
    std::deque<bool> displayOutcomes;
    std::deque<double> revenues;
};

struct AdMediationSettings {
    static constexpr const char* kResource = "AdMediationSettings";

    std::string platformName = "TestMediation";
    float initDelay = 0.5f;  // seconds from InitializeSdk to the initialised event
    std::string countryCode = "FR";
    bool gdprRegion = true;
    bool consentFlowFails = false;  // the consent flow completes with an error at once
    float bannerRefresh = 30.0f;    // seconds between two banner impressions
    float bannerHeight = 150.0f;    // canvas units of a 1248 x 2688 reference screen
    bool drawOverlay = true;        // build the on-screen overlay and banner
    AdFormatSettings interstitial;
    // A rewarded ad may be closed at any time (its reward is lost); a banner has no countdown.
    AdFormatSettings rewarded = [] {
        AdFormatSettings s;
        s.closableAfter = 0.0f;
        return s;
    }();
    AdFormatSettings banner = [] {
        AdFormatSettings s;
        s.duration = s.closableAfter = 0.0f;
        s.revenue = 0.00005;
        return s;
    }();

    AdFormatSettings& For(AdFormat format);
    const AdFormatSettings& For(AdFormat format) const;

    // Fields missing from the JSON keep their defaults; unknown or mistyped ones are one
    // error line each, naming the file.
    static AdMediationSettings FromJson(const nlohmann::json& json, const std::string& file);
    // The resource's settings; the defaults (after one error line) when it is missing.
    static AdMediationSettings Load();
};

}  // namespace sdk
