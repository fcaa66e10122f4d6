/*
 * Checks a JSON document against fixed tables of members, where the position in a table is part of
 * the contract. ValidateSession parses into ordered_json, which keeps the members as they were
 * sent, and hands the root to Record with kApp. Record walks the members and calls Value for each,
 * and Value goes back to Record or List for nested shapes. A path such as $.session.games[0] grows
 * on the way down, and the first non-empty fault text is passed straight back up.
 */
#include "tools/receiver/SessionSchema.h"

#include <initializer_list>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace receiver {
namespace {

using J = nlohmann::ordered_json;

// The scalar kinds are tested directly in Value, while Attribution, Session, Games and Ads each
// lead to a member table.
enum class T { Str, Int, Bool, Float, Object, Attribution, Session, Events, Games, Ads };

// One expected member; its index in the table is the place it must have in the document.
struct Member {
    const char* name;
    T type;
};

const std::vector<Member> kGame = {{"level", T::Int}, {"data", T::Str}, {"status", T::Str}, {"playtime", T::Int}};
const std::vector<Member> kAd = {{"revenue", T::Float},      {"country_code", T::Str},      {"currency", T::Str},
                                 {"network_name", T::Str},   {"ad_unit_id", T::Str},        {"network_placement", T::Str},
                                 {"placement", T::Str},      {"creative_id", T::Str}};
const std::vector<Member> kAttribution = {
    {"is_init", T::Bool},   {"advertising_id", T::Str}, {"ad_network", T::Str},
    {"campaign_id", T::Str}, {"campaign_name", T::Str},  {"site_id", T::Str},
    {"referrer", T::Str},    {"deferred_deeplink_url", T::Str}, {"is_attribution_link", T::Bool},
    {"is_first_session", T::Bool}};
// Adding, removing or moving an entry changes which documents are accepted, so it must go together
// with the sender. Receiver::Accept also reads key, games, nb_win, nb_lose, nb_start, playtime and
// fps without checking and relies on their entries here.
const std::vector<Member> kSession = {
    {"key", T::Str},           {"is_first", T::Bool},        {"is_consent_flow_shown", T::Bool},
    {"consent_flow_status", T::Int}, {"nb_start", T::Int},   {"nb_win", T::Int},
    {"nb_lose", T::Int},       {"playtime", T::Int},         {"time_load", T::Int},
    {"time_no_ads", T::Int},   {"time_ads", T::Int},         {"fps", T::Int},
    {"fps_no_ads", T::Int},    {"fps_ads", T::Int},          {"app_tracking_status", T::Str},
    {"push_notif_status", T::Str}, {"attribution", T::Attribution}, {"bundleID", T::Str},
    {"mmp", T::Str},           {"mediation", T::Str},        {"installerName", T::Str},
    {"subplatform", T::Str},   {"events", T::Events},        {"games", T::Games},
    {"ads_interstitial", T::Ads}, {"ads_rewarded", T::Ads},  {"ads_banner", T::Ads},
    {"ads_inapp", T::Ads}};
// The root table: its session entry leads on to kSession, and from there to the remaining tables.
const std::vector<Member> kApp = {
    {"device_key", T::Str},         {"device_platform", T::Int},        {"device_advertising_id", T::Str},
    {"device_model", T::Str},       {"device_os_version", T::Str},      {"device_memory_size", T::Int},
    {"device_processor_count", T::Int}, {"device_processor_frequency", T::Int}, {"device_processor_type", T::Str},
    {"game_key", T::Str},           {"game_version", T::Str},           {"game_ab_testing", T::Str},
    {"sdk_version", T::Str},        {"session", T::Session}};

// Declared ahead because Record, Value and List call one another.
std::string Record(const J& j, const std::vector<Member>& members, const std::string& path);

// An empty list is valid. Indexes in the path count from 0, so the third game is reported under
// games[2].
std::string List(const J& j, const std::vector<Member>& members, const std::string& path) {
    if (!j.is_array()) return path + ": expected a list";
    for (size_t i = 0; i < j.size(); ++i)
        if (std::string e = Record(j[i], members, path + "[" + std::to_string(i) + "]"); !e.empty()) return e;
    return "";
}

std::string Value(const J& j, T type, const std::string& path) {
    switch (type) {
        // Null passes for any string member, which is why the session key gets a test of its own
        // in ValidateSession.
        case T::Str: return j.is_string() || j.is_null() ? "" : path + ": expected a string or null";
        // Goes by how the number is written: 3 passes, while 3.0 is parsed as a floating-point
        // value and is refused. Float below takes both.
        case T::Int: return j.is_number_integer() ? "" : path + ": expected an integer";
        case T::Bool: return j.is_boolean() ? "" : path + ": expected true or false";
        case T::Float: return j.is_number() ? "" : path + ": expected a number";
        case T::Object: return j.is_object() ? "" : path + ": expected an object";
        case T::Attribution: return Record(j, kAttribution, path);
        case T::Session: return Record(j, kSession, path);
        // Counter names are free, unlike the members of the tables; only the values are checked,
        // and an empty object passes.
        case T::Events:
            if (!j.is_object()) return path + ": expected an object of counters";
            for (auto& [name, count] : j.items())
                if (!count.is_number_integer()) return path + "." + name + ": expected an integer";
            return "";
        case T::Games: return List(j, kGame, path);
        case T::Ads: return List(j, kAd, path);
    }
    return path + ": unknown type";
}

// Compares by position, not by lookup. A game of {"level":1,"status":"x"} fails at i = 1 with
// 'member 2 is "status", expected "data"', so a member left out in the middle shows up as a
// mismatch on the one after it.
std::string Record(const J& j, const std::vector<Member>& members, const std::string& path) {
    if (!j.is_object()) return path + ": expected an object";
    size_t i = 0;
    for (auto it = j.begin(); it != j.end(); ++it, ++i) {
        if (i >= members.size()) return path + ": unexpected member \"" + it.key() + "\"";
        if (it.key() != members[i].name)
            return path + ": member " + std::to_string(i + 1) + " is \"" + it.key() + "\", expected \"" +
                   members[i].name + "\"";
        if (std::string e = Value(it.value(), members[i].type, path + "." + it.key()); !e.empty()) return e;
    }
    // Reached when the members present all matched but ran out early: {"level":1,"data":null}
    // stops with i = 2 and names "status".
    if (i < members.size()) return path + ": missing member \"" + members[i].name + "\"";
    return "";
}

}  // namespace

std::string ValidateSession(const std::string& body) {
    // The false turns parse exceptions off, so malformed text yields a discarded value to test for
    // instead of a throw.
    J doc = J::parse(body, nullptr, false);
    if (doc.is_discarded()) return "the body is not JSON";
    if (std::string e = Record(doc, kApp, "$"); !e.empty()) return e;
    // Record has already shown that both members exist, so the lookups add nothing to doc. What is
    // left to refuse is a null or empty key, as the key identifies the stored row.
    if (!doc["session"]["key"].is_string() || doc["session"]["key"].get<std::string>().empty())
        return "$.session.key: a session needs its key";
    return "";
}

}  // namespace receiver
