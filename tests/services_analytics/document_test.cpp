// The posted document: members, their order and types, null strings; and the receiver's
// check of that shape.
#include <fstream>
#include <sstream>

#include "tests/services_analytics/AnalyticsFixture.h"
#include "tools/receiver/SessionSchema.h"

namespace analyticstest {
namespace {

using OJ = nlohmann::ordered_json;

// Reads the expected document from the source tree. A file that cannot be opened gives an empty
// string, which fails the comparison with the dumped text and makes OJ::parse throw, so a missing
// fixture cannot pass.
std::string Fixture() {
    std::ifstream in(DOUSE_SOURCE_DIR "/tests/services_analytics/session_document.json");
    std::stringstream text;
    text << in.rdbuf();
    // dump(2) ends without a newline, so the trailing newlines and spaces an editor may leave are
    // cut before the exact comparison.
    std::string s = text.str();
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

// The names of every member, depth first, with the kind of each value; lists show their
// first element.
void Shape(const OJ& j, const std::string& path, std::vector<std::string>& out) {
    // The caller has already pushed this path, so the place of events among its neighbours is
    // still compared; just the counters inside are left out.
    if (path == "$.session.events") return;  // counters by name, not members
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            // Parents come before their children and ordered_json keeps the order of the text, so
            // comparing two of these vectors also compares the order of members.
            out.push_back(path + "." + it.key());
            Shape(it.value(), path + "." + it.key(), out);
        }
    } else if (j.is_array() && !j.empty()) {
        // An empty list adds nothing below its own name, so a document must have an entry in each
        // list whose members are to be compared.
        Shape(j[0], path + "[]", out);
    }
}

// Fills the structures by hand and compares the text exactly. A deliberate change of the format
// therefore needs session_document.json and the receiver's check changed along with ToJson.
TEST(SessionDocument, EveryMemberIsWrittenInOrderAndUnsetStringsAsNull) {
    AppData a;
    a.device_key = "device-1";
    a.device_advertising_id = "";
    a.device_model = "Linux PC";
    a.device_os_version = "Debian 12";
    a.device_memory_size = 8192;
    a.device_processor_count = 8;
    a.device_processor_frequency = 3000;
    a.device_processor_type = "CPU";
    a.game_version = "0.1.0";  // game_key left unset
    a.game_ab_testing = "1-red";
    a.sdk_version = "2.16.0";
    SessionData s;
    s.key = "6f1c2a4e-0b7d-4c55-9e21-3a8f0d9b7c10";
    s.is_first = true;
    s.nb_start = 1;
    s.nb_win = 1;
    s.playtime = 61000;
    s.time_load = 1;
    s.time_no_ads = 58;
    s.time_ads = 2;
    s.fps = 60;
    s.fps_no_ads = 61;
    s.fps_ads = 30;
    s.app_tracking_status = "";
    s.push_notif_status = "";
    s.attribution.is_init = true;
    s.attribution.ad_network = "organic";
    s.attribution.is_first_session = true;
    s.bundleID = "com.douse.game";
    s.mmp = "ATTRIBUTION";
    s.mediation = "TESTMEDIATION";
    s.installerName = "manual";
    s.subplatform = "Google";
    s.events = {{"interstitial_show", 1}, {"banner_show", 3}};
    s.games = {GameData{3, R"({"score":12.5})", "WIN", 30500}, GameData{4, "{}", "START", 1200}};
    AdData ad;
    // 0.002 has no exact binary form, so the fixture's text also pins how a float is turned into
    // JSON.
    ad.revenue = 0.002f;
    ad.country_code = "FR";
    ad.network_name = "TestNetwork";
    ad.ad_unit_id = "inter";
    ad.network_placement = "p";
    ad.creative_id = "c1";
    s.ads_interstitial = {ad};
    // The session is copied here, so its fields must be set before this line to reach the
    // document.
    a.session = s;
    EXPECT_EQ(ToJson(a).dump(2), Fixture());
    EXPECT_EQ(receiver::ValidateSession(Fixture()), "");
}

TEST(SessionDocument, TheReceiverNamesTheFirstFaultOfADocument) {
    // It has to be ordered_json: the plain json type sorts its keys, and the case about member
    // order could not be built.
    const OJ good = OJ::parse(Fixture());
    struct Case {
        const char* what;
        // Breaks a fresh copy of the valid document in one way; null for the case whose body is
        // not JSON at all.
        std::function<void(OJ&)> change;
        const char* reason;
    } cases[] = {
        {"not JSON", nullptr, "the body is not JSON"},
        {"two members swapped",
         [](OJ& d) {
             OJ copy = OJ::object();
             // Insertion order is output order, so writing device_platform first and the others
             // after it moves it to the front. The expected reason counts members from 1.
             copy["device_platform"] = d["device_platform"];
             for (auto& [k, v] : d.items())
                 if (k != "device_platform") copy[k] = v;
             d = copy;
         },
         "$: member 1 is \"device_platform\", expected \"device_key\""},
        {"a string as a number", [](OJ& d) { d["session"]["nb_win"] = "1"; }, "$.session.nb_win: expected an integer"},
        {"a missing member", [](OJ& d) { d["session"]["games"][0].erase("playtime"); },
         "$.session.games[0]: missing member \"playtime\""},
        {"an extra member", [](OJ& d) { d["extra"] = 1; }, "$: unexpected member \"extra\""},
        {"a counter that is not a number", [](OJ& d) { d["session"]["events"]["banner_show"] = true; },
         "$.session.events.banner_show: expected an integer"},
        {"no session", [](OJ& d) { d["session"] = nullptr; }, "$.session: expected an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string body = "{not json";
        if (c.change) {
            OJ d = good;
            c.change(d);
            body = d.dump();
        }
        EXPECT_EQ(receiver::ValidateSession(body), c.reason);
    }
}

// A suite of its own, because googletest does not let TEST and TEST_F share one suite name.
class LiveDocument : public AnalyticsFixture {};

TEST_F(LiveDocument, TheManagersDocumentHasTheFixturesShape) {
    Boot();
    q->OnGameStarted(1);
    rt->RunFrames(30);
    q->OnGameFinished(false);
    // Without an entry this list would be empty and Shape would miss the paths the fixture has
    // below it; the game played above does the same for games.
    analytics->AddInterstitialAdData(AdData{});
    std::vector<std::string> expected, actual;
    Shape(OJ::parse(Fixture()), "$", expected);
    Shape(OJ::parse(analytics->GetAppJson()), "$", actual);
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(receiver::ValidateSession(analytics->GetAppJson()), "");
    const AppData& a = analytics->appData();
    EXPECT_EQ(a.game_key, "douse");
    EXPECT_EQ(a.sdk_version, "2.16.0");
    EXPECT_EQ(a.session->games[0].status, "LOSE");
    // A fresh key per session: lower-case UUID version 4.
    ASSERT_TRUE(a.session->key.has_value());
    // 32 hex digits and 4 hyphens make 36. The third group starts at index 8 + 1 + 4 + 1 = 14, and
    // its first digit is the version.
    EXPECT_EQ(a.session->key->size(), 36u);
    EXPECT_EQ(a.session->key->at(14), '4');
}

}  // namespace
}  // namespace analyticstest
