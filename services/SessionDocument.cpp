/*
 * Turns the session structs into JSON, from the app record down through its session to the games
 * and ads. Each ToJson writes its own level and calls the others for nested records, so a new
 * struct member reaches the document only when a line is added here. The ordered JSON type keeps
 * members as they are first assigned, which makes the order of the statements the order of the
 * output.
 */
#include "services/SessionDocument.h"

#include <charconv>
#include <cstdlib>

namespace gearvane {
namespace {

using J = nlohmann::ordered_json;

// A string that was set but is empty stays "", so it can be told from one never set.
J Str(const NullableString& s) { return s ? J(*s) : J(nullptr); }

// A float as the shortest decimal that reads back as it (0.002f is written 0.002, not
// as its double expansion).
double Shortest(float f) {
    char buf[32];
    // to_chars writes no terminator, so one byte is held back for the zero that strtod needs.
    // Widened directly, 0.002f would be written as 0.0020000000949949026.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf - 1, f);
    if (ec != std::errc()) return f;
    *end = 0;
    return std::strtod(buf, nullptr);
}

template <class T>
J List(const std::vector<T>& items) {
    // Starting as an array makes an empty list come out as []; a default J would be null.
    J out = J::array();
    for (const T& item : items) out.push_back(ToJson(item));
    return out;
}

}  // namespace

J ToJson(const GameData& g) {
    J j;
    j["level"] = g.level;
    // The game's data is already JSON text and goes in as a string, so a reader has to parse it a
    // second time.
    j["data"] = g.data;
    j["status"] = g.status;
    j["playtime"] = g.playtime;
    return j;
}

J ToJson(const AdData& a) {
    J j;
    j["revenue"] = Shortest(a.revenue);
    j["country_code"] = a.country_code;
    j["currency"] = Str(a.currency);
    j["network_name"] = a.network_name;
    j["ad_unit_id"] = a.ad_unit_id;
    j["network_placement"] = a.network_placement;
    j["placement"] = a.placement;
    j["creative_id"] = a.creative_id;
    return j;
}

J ToJson(const AttributionData& a) {
    J j;
    j["is_init"] = a.is_init;
    j["advertising_id"] = Str(a.advertising_id);
    j["ad_network"] = Str(a.ad_network);
    j["campaign_id"] = Str(a.campaign_id);
    j["campaign_name"] = Str(a.campaign_name);
    j["site_id"] = Str(a.site_id);
    j["referrer"] = Str(a.referrer);
    j["deferred_deeplink_url"] = Str(a.deferred_deeplink_url);
    j["is_attribution_link"] = a.is_attribution_link;
    j["is_first_session"] = a.is_first_session;
    return j;
}

J ToJson(const SessionData& s) {
    J j;
    j["key"] = Str(s.key);
    j["is_first"] = s.is_first;
    j["is_consent_flow_shown"] = s.is_consent_flow_shown;
    j["consent_flow_status"] = s.consent_flow_status;
    j["nb_start"] = s.nb_start;
    j["nb_win"] = s.nb_win;
    j["nb_lose"] = s.nb_lose;
    j["playtime"] = s.playtime;
    j["time_load"] = s.time_load;
    j["time_no_ads"] = s.time_no_ads;
    j["time_ads"] = s.time_ads;
    j["fps"] = s.fps;
    j["fps_no_ads"] = s.fps_no_ads;
    j["fps_ads"] = s.fps_ads;
    j["app_tracking_status"] = Str(s.app_tracking_status);
    j["push_notif_status"] = Str(s.push_notif_status);
    j[kAttributionMember] = ToJson(s.attribution);
    j["bundleID"] = Str(s.bundleID);
    j["mmp"] = Str(s.mmp);
    j["mediation"] = Str(s.mediation);
    j["installerName"] = Str(s.installerName);
    j["subplatform"] = Str(s.subplatform);
    // Created before the loop, so a session without events still has an empty object here. The map
    // hands the names over in sorted order.
    j["events"] = J::object();
    for (const auto& [name, count] : s.events) j["events"][name] = count;
    j["games"] = List(s.games);
    j["ads_interstitial"] = List(s.ads_interstitial);
    j["ads_rewarded"] = List(s.ads_rewarded);
    j["ads_banner"] = List(s.ads_banner);
    j["ads_inapp"] = List(s.ads_inapp);
    return j;
}

J ToJson(const AppData& a) {
    J j;
    j["device_key"] = Str(a.device_key);
    j["device_platform"] = a.device_platform;
    j["device_advertising_id"] = Str(a.device_advertising_id);
    j["device_model"] = Str(a.device_model);
    j["device_os_version"] = Str(a.device_os_version);
    j["device_memory_size"] = a.device_memory_size;
    j["device_processor_count"] = a.device_processor_count;
    j["device_processor_frequency"] = a.device_processor_frequency;
    j["device_processor_type"] = Str(a.device_processor_type);
    j["game_key"] = Str(a.game_key);
    j["game_version"] = Str(a.game_version);
    j["game_ab_testing"] = Str(a.game_ab_testing);
    j["sdk_version"] = Str(a.sdk_version);
    // Between sessions the member stays in the record as null.
    j["session"] = a.session ? ToJson(*a.session) : J(nullptr);
    return j;
}

}  // namespace gearvane
