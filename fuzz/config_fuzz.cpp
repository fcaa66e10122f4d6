// The services configuration and the ad-mediation settings: any JSON gives a
// configuration (defaults where fields are wrong) and error lines, never a crash.
#include "fuzz/FuzzSupport.h"
#include "platform/engine/JsonText.h"
#include "platform/sdk/ads/AdMediationSettings.h"
#include "services/QVConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (fuzzsupport::Quiet(), true);
    (void)ready;
    nlohmann::json j;
    std::string error;
    if (!engine::JsonText::Parse(fuzzsupport::Text(data, size), j, error)) return 0;
    gearvane::QVConfig::FromJson(j, "fuzz.json");
    sdk::AdMediationSettings::FromJson(j, "fuzz.json");
    return 0;
}
