// SessionDocument: the session record posted to the games service, as plain structs,
// and its JSON form.  Members are written in declaration order under their own names;
// a string that was never set (std::nullopt) is written as null.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/AdsAnalytics.h"

namespace gearvane {

using NullableString = std::optional<std::string>;

struct GameData {
    int level = 0;
    std::string data = "{}";
    std::string status = "START";  // "START" while open, then "WIN" or "LOSE"
    int playtime = 0;               // milliseconds of game time from start to finish
};

// The attribution manager's view of how the player came to the game.
struct AttributionData {
    bool is_init = false;
    NullableString advertising_id, ad_network, campaign_id, campaign_name, site_id, referrer, deferred_deeplink_url;
    bool is_attribution_link = false;  // came through the attribution SDK's tracking link
    bool is_first_session = false;
};

struct SessionData {
    NullableString key;
    bool is_first = false;
    bool is_consent_flow_shown = false;
    int consent_flow_status = 0;
    int nb_start = 0;  // games started and not finished
    int nb_win = 0;
    int nb_lose = 0;
    int playtime = 0;  // milliseconds of game time
    int time_load = 0;
    int time_no_ads = 0;
    int time_ads = 0;
    int fps = 0;
    int fps_no_ads = 0;
    int fps_ads = 0;
    NullableString app_tracking_status;
    NullableString push_notif_status;
    AttributionData attribution;  // member name: the attribution SDK's name in lower case
    NullableString bundleID;
    NullableString mmp;
    NullableString mediation;
    NullableString installerName;
    NullableString subplatform;
    std::map<std::string, int> events;
    std::vector<GameData> games;
    std::vector<AdData> ads_interstitial, ads_rewarded, ads_banner, ads_inapp;
};

struct AppData {
    NullableString device_key;
    int device_platform = 2;
    NullableString device_advertising_id;
    NullableString device_model;
    NullableString device_os_version;
    int device_memory_size = 0;
    int device_processor_count = 0;
    int device_processor_frequency = 0;
    NullableString device_processor_type;
    NullableString game_key;
    NullableString game_version;
    NullableString game_ab_testing;
    NullableString sdk_version;
    std::optional<SessionData> session;  // none between a session's end and the next start
};

// The name of the attribution record's member in a session.
inline constexpr const char* kAttributionMember = "attribution";

nlohmann::ordered_json ToJson(const GameData& g);
nlohmann::ordered_json ToJson(const AdData& a);
nlohmann::ordered_json ToJson(const AttributionData& a);
nlohmann::ordered_json ToJson(const SessionData& s);
nlohmann::ordered_json ToJson(const AppData& a);

}  // namespace gearvane
