// What the ad-mediation SDK hands to its listeners: the configuration reported at
// initialisation, the description of a served advertisement, and load or display errors.
#pragma once

#include <string>

namespace sdk {

enum class AdFormat { Interstitial = 0, Rewarded = 1, Banner = 2 };

// The format's label as the SDK reports it in AdInfo::adFormat ("INTER", "REWARDED", "BANNER").
const char* AdFormatLabel(AdFormat format);

struct SdkConfiguration {
    std::string countryCode;  // two capital letters
    bool isGdprRegion = false;  // the consent flow applies to this user
};

struct AdInfo {
    std::string adUnitIdentifier;
    std::string adFormat;
    std::string networkName;
    std::string networkPlacement;
    std::string placement;
    std::string creativeIdentifier;
    double revenue = 0;  // US dollars, for this impression
};

struct ErrorInfo {
    // Codes as a mediation SDK reports them.
    static constexpr int kNoFill = 204;
    static constexpr int kNotInitialized = -5;
    static constexpr int kAdNotReady = -24;
    static constexpr int kFullscreenAdAlreadyShowing = -23;
    static constexpr int kDisplayFailed = -4205;
    static constexpr int kConsentFlowUnavailable = -1;

    int code = 0;
    std::string message;
};

}  // namespace sdk
