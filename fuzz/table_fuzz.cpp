// Text tables (key to text, as translation tables are): the generic JSON reading
// they go through either gives a table or fails cleanly.
#include <map>

#include "fuzz/FuzzSupport.h"
#include "platform/engine/JsonText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nlohmann::json j;
    std::string error;
    if (!engine::JsonText::Parse(fuzzsupport::Text(data, size), j, error)) return 0;
    try {
        auto table = j.get<std::map<std::string, std::string>>();
        (void)table;
    } catch (const nlohmann::json::exception&) {
    }
    (void)j.dump();
    return 0;
}
