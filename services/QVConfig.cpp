/*
 * Maps a JSON file onto QVConfig fields. RegisterLoader teaches the resource system to parse the
 * file and hand it to FromJson, and Create registers that loader before asking for the asset.
 * FromJson builds a table from field name to reader, then walks the file's keys through it, so one
 * bad field does not stop the others. ReadValue does the type checks, and Expected supplies the
 * wording for a failure.
 */
#include "services/QVConfig.h"

#include <fstream>
#include <functional>
#include <map>
#include <typeindex>

#include "platform/engine/JsonText.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"

namespace gearvane {
namespace {

using Json = nlohmann::json;

// Carries the file name through one read, so each error line can name both the file and the field.
struct FieldReader {
    std::string file;
    bool ok = true;
    void Error(const std::string& field, const std::string& expected) {
        engine::Log::Error("[Gearvane][CONFIG] " + file + ": " + field + ": expected " + expected);
        ok = false;
    }
};

// Converts one JSON value to the type of the target and returns false on a mismatch. Null is
// accepted for strings and string lists, where it means empty, but rejected for booleans and
// numbers. A new member type needs a branch here and an Expected overload, without which bind does
// not compile for it.
template <class F>
bool ReadValue(const Json& j, F& out) {
    // Must stay ahead of the integral branch, since bool is an integral type too and would
    // otherwise be read as a number.
    if constexpr (std::is_same_v<F, bool>) {
        if (!j.is_boolean()) return false;
        out = j.get<bool>();
    } else if constexpr (std::is_same_v<F, std::string>) {
        if (j.is_null()) { out.clear(); return true; }
        if (!j.is_string()) return false;
        out = j.get<std::string>();
    } else if constexpr (std::is_integral_v<F>) {
        // Whole and in range: 1e308 or 4294967296 is an error, not a wrapped value.
        if (!j.is_number_integer()) return false;
        // The test before this looks at how the number is written: 5 gets here, while 5.0 is
        // parsed as floating point and has been rejected.
        return engine::JsonText::ToInteger(j, out);
    } else if constexpr (std::is_floating_point_v<F>) {
        return engine::JsonText::ToFinite(j, out);
    } else if constexpr (std::is_same_v<F, std::vector<std::string>>) {
        if (j.is_null()) { out.clear(); return true; }
        if (!j.is_array() || j.size() > engine::JsonText::kMaxListLength) return false;
        // Collected in a local list so that a bad element leaves the target untouched: ["a", 3]
        // fails without storing "a".
        std::vector<std::string> v;
        for (auto& e : j) {
            if (!e.is_string()) return false;
            v.push_back(e.get<std::string>());
        }
        out = std::move(v);
    }
    return true;
}

// These overloads are chosen by the pointer's type alone; the pointer is never read.
const char* Expected(const bool*) { return "true or false"; }
const char* Expected(const std::string*) { return "a string"; }
const char* Expected(const uint32_t*) { return "a whole number from 0 to 4294967295"; }
const char* Expected(const int*) { return "a whole number from -2147483648 to 2147483647"; }
const char* Expected(const float*) { return "a finite number"; }
const char* Expected(const std::vector<std::string>*) { return "a list of strings"; }

// Missing keys keep the defaults of Notification, and unknown keys are ignored without an error. A
// false result can leave n partly filled, so the caller discards it.
bool ReadNotification(const Json& j, Notification& n) {
    if (!j.is_object()) return false;
    bool ok = true;
    // contains must come first, because operator[] on a const object requires the key to exist.
    // ReadValue stands before "&& ok" so that a field is still read after an earlier one has
    // failed.
    auto str = [&](const char* k, std::string& f) { if (j.contains(k)) ok = ReadValue(j[k], f) && ok; };
    auto boolean = [&](const char* k, bool& f) { if (j.contains(k)) ok = ReadValue(j[k], f) && ok; };
    auto integer = [&](const char* k, int& f) { if (j.contains(k)) ok = ReadValue(j[k], f) && ok; };
    str("key", n.key);
    str("title", n.title);
    str("message", n.message);
    integer("minutes", n.minutes);
    boolean("repeats", n.repeats);
    boolean("optionAlert", n.optionAlert);
    boolean("optionSound", n.optionSound);
    boolean("optionBadge", n.optionBadge);
    integer("numberBadge", n.numberBadge);
    return ok;
}

}  // namespace

// Never returns null: a root that is not an object gives a configuration made up of defaults,
// after one error line.
std::shared_ptr<QVConfig> QVConfig::FromJson(const Json& json, const std::string& file) {
    auto config = std::make_shared<QVConfig>();
    FieldReader r{file};
    if (!json.is_object()) {
        r.Error("(root)", "an object of configuration fields");
        return config;
    }
    QVConfig& c = *config;
    std::map<std::string, std::function<void(const Json&)>> fields;
    // Ties a name to a member, whose type selects both the reader and the error wording. A member
    // left out of this list is reported as unknown when the file sets it.
    auto bind = [&](const char* name, auto& member) {
        // The reference captures are sound because the table is used and destroyed within this
        // call, while r and the configuration still exist.
        fields[name] = [&r, name, &member](const Json& j) {
            if (!ReadValue(j, member)) r.Error(name, Expected(&member));
        };
    };
    bind("gameQvId", c.gameQvId);
    bind("Vibration", c.Vibration);
    bind("VibrationDebugLog", c.VibrationDebugLog);
    bind("SoundEffect", c.SoundEffect);
    bind("SoundMusic", c.SoundMusic);
    bind("NotifAuthorizationAlert", c.NotifAuthorizationAlert);
    bind("NotifAuthorizationBadge", c.NotifAuthorizationBadge);
    bind("NotifAuthorizationSound", c.NotifAuthorizationSound);
    bind("ABVersion", c.ABVersion);
    bind("ABForcedSample", c.ABForcedSample);
    bind("ABSamples", c.ABSamples);
    bind("ABDebugLog", c.ABDebugLog);
    bind("UseBanners", c.UseBanners);
    bind("UseBannersInEditor", c.UseBannersInEditor);
    bind("TransparentBannerBackground", c.TransparentBannerBackground);
    bind("InterstitialInterval", c.InterstitialInterval);
    bind("rewardedResetDelay", c.rewardedResetDelay);
    bind("useCustomFirstInterDelay", c.useCustomFirstInterDelay);
    bind("firstInterstitialDelay", c.firstInterstitialDelay);
    bind("firstInterstitialLevel", c.firstInterstitialLevel);
    bind("PauseGameDuringAd", c.PauseGameDuringAd);
    bind("activeLogs", c.activeLogs);
    bind("overrideSettingsWindow", c.overrideSettingsWindow);
    bind("newSettingsWindowPrefab", c.newSettingsWindowPrefab);
    bind("Name", c.Name);
    bind("SocialAppId", c.SocialAppId);
    bind("SocialClientToken", c.SocialClientToken);
    bind("appleId", c.appleId);
    bind("MmpAttribution", c.MmpAttribution);
    bind("IosInterstitial", c.IosInterstitial);
    bind("IosRewarded", c.IosRewarded);
    bind("IosBanner", c.IosBanner);
    bind("AndroidInterstitial", c.AndroidInterstitial);
    bind("AndroidRewarded", c.AndroidRewarded);
    bind("AndroidBanner", c.AndroidBanner);
    bind("AdNetworkAppIdIos", c.AdNetworkAppIdIos);
    bind("AdNetworkAppIdAndroid", c.AdNetworkAppIdAndroid);
    bind("SecondNetworkAppIdIos", c.SecondNetworkAppIdIos);
    bind("SecondNetworkInterstitialIos", c.SecondNetworkInterstitialIos);
    bind("SecondNetworkRewardedIos", c.SecondNetworkRewardedIos);
    bind("SecondNetworkBannerIos", c.SecondNetworkBannerIos);
    bind("SecondNetworkAppIdAndroid", c.SecondNetworkAppIdAndroid);
    bind("SecondNetworkInterstitialAndroid", c.SecondNetworkInterstitialAndroid);
    bind("SecondNetworkRewardedAndroid", c.SecondNetworkRewardedAndroid);
    bind("SecondNetworkBannerAndroid", c.SecondNetworkBannerAndroid);
    // Read by hand because each element is checked separately. Of three notifications with a
    // faulty second, the first and third are kept and the error names "NotificationsAuto[1]".
    fields["NotificationsAuto"] = [&](const Json& j) {
        c.NotificationsAuto.clear();
        if (j.is_null()) return;
        if (!j.is_array() || j.size() > engine::JsonText::kMaxListLength) { r.Error("NotificationsAuto", "a list of at most 10000 notifications"); return; }
        for (size_t i = 0; i < j.size(); ++i) {
            Notification n;
            if (!ReadNotification(j[i], n))
                r.Error("NotificationsAuto[" + std::to_string(i) + "]", "a notification {key, title, message, minutes, ...}");
            else
                c.NotificationsAuto.push_back(n);
        }
    };

    // Driven by the file's keys rather than the table's, so absent fields keep their defaults
    // silently and misspelt ones are reported.
    for (auto it = json.begin(); it != json.end(); ++it) {
        auto f = fields.find(it.key());
        if (f == fields.end()) {
            r.Error(it.key(), "a known configuration field");
            continue;
        }
        f->second(it.value());
    }
    return config;
}

// Registration comes first because the load depends on the loader for this type.
std::shared_ptr<const QVConfig> QVConfig::Create() {
    RegisterLoader();
    auto config = engine::Resources::Load<QVConfig>(RESOURCE);
    if (!config) engine::Log::Error("[Gearvane][CONFIG] the configuration resource \"" + RESOURCE + "\" is missing");
    return config;
}

void QVConfig::LogWarning(std::string_view msg) { engine::Log::Warning("[Gearvane][CONFIG]" + std::string(msg)); }

// The static flag makes repeated calls harmless, so Create can call this each time.
void QVConfig::RegisterLoader() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    engine::Resources::RegisterLoader(
        std::type_index(typeid(QVConfig)), {".json"},
        [](const std::filesystem::path& file, const std::string& path) -> std::shared_ptr<const void> {
            Json j;
            std::string error;
            // Text that does not parse gives null, unlike a parsed file with wrong fields, which
            // still gives a configuration. This error names the file on disk; those from FromJson
            // name the resource path.
            if (!engine::JsonText::ParseFile(file.string(), j, error)) {
                engine::Log::Error("[Gearvane][CONFIG] " + file.string() + ": $: " + error);
                return nullptr;
            }
            return FromJson(j, path);
        });
}

}  // namespace gearvane
