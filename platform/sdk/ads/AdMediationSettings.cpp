/*
 * Builds the ad settings from a JSON asset on top of the struct's defaults. Load fetches the asset
 * and hands it to FromJson, which reads the top-level fields and passes each format's block to
 * ReadFormat. A bad field costs only itself: it is logged and keeps its default while the rest is
 * still read.
 */
#include "platform/sdk/ads/AdMediationSettings.h"

#include "platform/engine/JsonText.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"

namespace sdk {

using nlohmann::json;

AdFormatSettings& AdMediationSettings::For(AdFormat format) {
    switch (format) {
        case AdFormat::Rewarded: return rewarded;
        case AdFormat::Banner: return banner;
        default: return interstitial;
    }
}

// The cast is allowed because the other overload only picks a member, and the result is const
// again.
const AdFormatSettings& AdMediationSettings::For(AdFormat format) const {
    return const_cast<AdMediationSettings*>(this)->For(format);
}

namespace {

// Reads json[key] into out when present; a wrong type is one error line.
// Numbers must fit their field (no 1e308 into an int); lists are bounded.
template <class T>
bool ReadValue(const json& j, T& out) {
    // Tested before the arithmetic branch because bool counts as an arithmetic type. JSON true and
    // false are accepted, 0 and 1 are not.
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) return false;
        out = j.get<bool>();
        return true;
    } else if constexpr (std::is_arithmetic_v<T>) {
        return engine::JsonText::ToNumber(j, out);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) return false;
        out = j.get<std::string>();
        return true;
    } else {
        // Whatever is left is a list type, read element by element through this same function. One
        // bad element rejects the whole list: [true, 1] fails for a list of bools.
        if (!j.is_array() || j.size() > engine::JsonText::kMaxListLength) return false;
        T items;
        for (const json& e : j) {
            typename T::value_type v{};
            if (!ReadValue(e, v)) return false;
            items.push_back(v);
        }
        // Assigned only after all elements have passed, so a rejected list leaves out untouched.
        out = std::move(items);
        return true;
    }
}

// Expects out to hold its default already: a missing key leaves it as it is without a message, and
// the error line for a bad value prints it.
template <class T>
void Read(const json& j, const char* key, T& out, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!ReadValue(*it, out))
        engine::Log::Error("[ads-sdk] " + where + ": \"" + key + "\" has the wrong type or is out of range; keeping " +
                           json(out).dump());
}

void ReadFormat(const json& j, AdFormatSettings& s, const std::string& where) {
    // Has to match the Read calls below: a field read there but absent here would be reported as
    // unknown although it takes effect. Unknown fields are only reported and do not stop the
    // reading.
    static const char* known[] = {"fillRate", "loadLatency", "displayFailRate", "duration", "closableAfter",
                                  "revenue", "networkName", "networkPlacement", "creativeIdentifier",
                                  "loadOutcomes", "displayOutcomes", "revenues"};
    for (auto& [key, value] : j.items()) {
        bool ok = false;
        for (const char* k : known) ok = ok || key == k;
        if (!ok) engine::Log::Error("[ads-sdk] " + where + ": unknown field \"" + key + "\"");
    }
    Read(j, "fillRate", s.fillRate, where);
    Read(j, "loadLatency", s.loadLatency, where);
    Read(j, "displayFailRate", s.displayFailRate, where);
    Read(j, "duration", s.duration, where);
    Read(j, "closableAfter", s.closableAfter, where);
    Read(j, "revenue", s.revenue, where);
    Read(j, "networkName", s.networkName, where);
    Read(j, "networkPlacement", s.networkPlacement, where);
    Read(j, "creativeIdentifier", s.creativeIdentifier, where);
    Read(j, "loadOutcomes", s.loadOutcomes, where);
    Read(j, "displayOutcomes", s.displayOutcomes, where);
    Read(j, "revenues", s.revenues, where);
}

}  // namespace

AdMediationSettings AdMediationSettings::FromJson(const json& j, const std::string& file) {
    AdMediationSettings s;
    if (!j.is_object()) {
        engine::Log::Error("[ads-sdk] " + file + ": the settings are not a JSON object; using the defaults");
        return s;
    }
    static const char* known[] = {"platformName", "initDelay", "countryCode", "gdprRegion", "consentFlowFails",
                                  "bannerRefresh", "bannerHeight", "drawOverlay", "interstitial", "rewarded", "banner"};
    for (auto& [key, value] : j.items()) {
        bool ok = false;
        for (const char* k : known) ok = ok || key == k;
        if (!ok) engine::Log::Error("[ads-sdk] " + file + ": unknown field \"" + key + "\"");
    }
    Read(j, "platformName", s.platformName, file);
    Read(j, "initDelay", s.initDelay, file);
    Read(j, "countryCode", s.countryCode, file);
    Read(j, "gdprRegion", s.gdprRegion, file);
    Read(j, "consentFlowFails", s.consentFlowFails, file);
    Read(j, "bannerRefresh", s.bannerRefresh, file);
    Read(j, "bannerHeight", s.bannerHeight, file);
    Read(j, "drawOverlay", s.drawOverlay, file);
    // Pairs each JSON key with its block in s. The key is added to the file name so that error
    // lines tell which format they mean, and a missing block keeps its defaults.
    const std::pair<const char*, AdFormatSettings*> formats[] = {
        {"interstitial", &s.interstitial}, {"rewarded", &s.rewarded}, {"banner", &s.banner}};
    for (auto& [key, target] : formats) {
        auto it = j.find(key);
        if (it == j.end()) continue;
        if (it->is_object())
            ReadFormat(*it, *target, file + " " + key);
        else
            engine::Log::Error("[ads-sdk] " + file + ": \"" + key + "\" is not an object");
    }
    return s;
}

AdMediationSettings AdMediationSettings::Load() {
    engine::JsonAssetRef asset = engine::Resources::LoadJson(kResource);
    // A missing asset is not reported here; the struct's defaults apply.
    if (!asset) return {};
    return FromJson(asset->json, std::string(kResource) + ".json");
}

}  // namespace sdk
