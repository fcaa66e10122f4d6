// QVConfig: the services library's configuration asset (switches, ad unit ids, ad
// timing, A/B samples, log categories), loaded from the JSON resource "QVConfigData".
// Field names in the file are the fields' own names.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace gearvane {

// Optional log categories of the library; a category logs only when its bit is set.
enum QVLogCategories : int {
    None = 0,
    GVResourceLoad = 1,
    GVRequests = 2,
    AdMediation = 4,
};

// Per-object override of a configuration switch.
enum class BooleanOverride { NoOverride = 0, True = 1, False = 2 };

// One scheduled local notification.
struct Notification {
    std::string key, title, message;
    int minutes = 0;
    bool repeats = false;
    bool optionAlert = true;
    bool optionSound = true;
    bool optionBadge = true;
    int numberBadge = 0;
};

class SettingsWindow;

class QVConfig {
public:
    static inline const std::string VERSION = "2.16.0";
    // Resource path of the edited asset.
    static inline const std::string RESOURCE = "QVConfigData";

    std::string gameQvId;
    bool Vibration = false;
    bool VibrationDebugLog = false;
    bool SoundEffect = false;
    bool SoundMusic = false;
    bool NotifAuthorizationAlert = true;
    bool NotifAuthorizationBadge = true;
    bool NotifAuthorizationSound = true;
    std::vector<Notification> NotificationsAuto;
    uint32_t ABVersion = 1;
    std::string ABForcedSample;
    std::vector<std::string> ABSamples;
    bool ABDebugLog = true;
    bool UseBanners = true;
    bool UseBannersInEditor = true;
    bool TransparentBannerBackground = false;
    float InterstitialInterval = 20;
    bool rewardedResetDelay = false;
    bool useCustomFirstInterDelay = false;
    float firstInterstitialDelay = 300;
    // No interstitial shows before the game has started this level (0: from the first).
    int firstInterstitialLevel = 0;
    bool PauseGameDuringAd = true;
    int activeLogs = QVLogCategories::None;
    bool overrideSettingsWindow = false;
    // Resource path of the replacement settings window template ("" for none).
    std::string newSettingsWindowPrefab;
    std::string Name;
    std::string SocialAppId;
    std::string SocialClientToken;
    std::string appleId;
    bool MmpAttribution = true;
    std::string IosInterstitial, IosRewarded, IosBanner;
    std::string AndroidInterstitial, AndroidRewarded, AndroidBanner;
    // Identifiers of the further ad networks the mediation SDK serves; not read by the library.
    std::string AdNetworkAppIdIos, AdNetworkAppIdAndroid;
    std::string SecondNetworkAppIdIos, SecondNetworkInterstitialIos, SecondNetworkRewardedIos, SecondNetworkBannerIos;
    std::string SecondNetworkAppIdAndroid, SecondNetworkInterstitialAndroid, SecondNetworkRewardedAndroid,
        SecondNetworkBannerAndroid;

    bool IsLogActive(QVLogCategories category) const { return (activeLogs & category) != 0; }

    // Loads the asset "QVConfigData"; null (after an error line) when it is missing.
    static std::shared_ptr<const QVConfig> Create();
    // Reads an asset from JSON; every unknown or mistyped field is one error line naming
    // `file` and the field, and keeps its default.
    static std::shared_ptr<QVConfig> FromJson(const nlohmann::json& json, const std::string& file);
    // "[Gearvane][CONFIG]" followed directly by the message, as a warning.
    static void LogWarning(std::string_view msg);
    // Makes "QVConfigData" loadable as a resource (and so settable on templates by path).
    static void RegisterLoader();
};

using QVConfigRef = std::shared_ptr<const QVConfig>;

}  // namespace gearvane
