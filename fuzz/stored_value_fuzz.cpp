// Values read back from the preferences: a stored text read as an object (the ad
// revenue dictionary), as an integer, a 64-bit integer and a float.  Unreadable text
// is an exception of the JSON reader for objects and the default for numbers.
#include <nlohmann/json.hpp>

#include "fuzz/FuzzSupport.h"
#include "platform/engine/Prefs.h"
#include "services/ADataManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (fuzzsupport::Quiet(), true);
    (void)ready;
    engine::Prefs::Close();  // memory only
    const std::string text(fuzzsupport::Text(data, size));
    gearvane::ADataManager::SetString("FERROW_REVENUE", text);
    try {
        gearvane::ADataManager::GetObject<std::map<std::string, double>>("FERROW_REVENUE", "{}");
    } catch (const nlohmann::json::exception&) {
    }
    const std::string key = gearvane::ADataManager::GetKey("FERROW_REVENUE");
    engine::Prefs::GetInt(key, 1);
    engine::Prefs::GetInt64(key, 1);
    engine::Prefs::GetFloat(key, 1);
    return 0;
}
