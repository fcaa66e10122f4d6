/*
 * Answers queries about attribution events from the journal itself, so TrackEvent and the query
 * functions share no separate list. The initialised flag is kept apart and does not gate
 * TrackEvent.
 */
#include "platform/sdk/Attribution.h"

namespace sdk::Attribution {
namespace {
bool g_initialized = false;
}

Journal& journal() {
    static Journal j("sdk_attribution.jsonl");
    return j;
}

void Initialize() {
    g_initialized = true;
    journal().Append({{"sdk", "attribution"}, {"call", "Initialize"}});
}

bool IsInitialized() { return g_initialized; }

void TrackEvent(const std::string& name) {
    journal().Append({{"sdk", "attribution"}, {"call", "TrackEvent"}, {"name", name}});
}

std::vector<std::string> EventNames() {
    std::vector<std::string> out;
    for (const auto& e : journal().Calls("TrackEvent")) out.push_back(e.value("name", ""));
    return out;
}

int CountEvent(const std::string& name) {
    int n = 0;
    for (const auto& e : journal().Calls("TrackEvent"))
        if (e.value("name", "") == name) ++n;
    return n;
}

void Reset() {
    g_initialized = false;
    // Empties the entries in memory; lines already appended to the file stay there.
    journal().Clear();
}

}  // namespace sdk::Attribution
