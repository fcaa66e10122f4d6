/*
 * Records analytics events as JSON entries in one shared journal and answers queries by reading
 * that journal back. The short LogEvent forms all end in the one taking a vector, which builds the
 * entry; EventNames and CountEvent look for the same "LogEvent" call name, so the two sides must
 * change together.
 */
#include "platform/sdk/Analytics.h"

namespace sdk::Analytics {

Journal& journal() {
    // Created at the first call, so it is ready whenever an event is logged.
    static Journal j("sdk_analytics.jsonl");
    return j;
}

void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) {
    nlohmann::json e{{"sdk", "analytics"}, {"call", "LogEvent"}, {"name", name}};
    if (!parameters.empty()) {
        // Keyed by name, so of two parameters with the same name the later value stays.
        nlohmann::json p = nlohmann::json::object();
        for (const auto& param : parameters)
            std::visit([&](const auto& v) { p[param.name] = v; }, param.value);
        e["parameters"] = p;
    }
    journal().Append(std::move(e));
}

void LogEvent(const std::string& name) { LogEvent(name, std::vector<Parameter>{}); }

void LogEvent(const std::string& name, const std::string& parameter, const std::string& value) {
    LogEvent(name, std::vector<Parameter>{{parameter, value}});
}

void LogEvent(const std::string& name, const std::string& parameter, double value) {
    LogEvent(name, std::vector<Parameter>{{parameter, value}});
}

std::vector<std::string> EventNames() {
    std::vector<std::string> out;
    for (const auto& e : journal().Calls("LogEvent")) out.push_back(e.value("name", ""));
    return out;
}

int CountEvent(const std::string& name) {
    int n = 0;
    for (const auto& e : journal().Calls("LogEvent"))
        if (e.value("name", "") == name) ++n;
    return n;
}

void Reset() { journal().Clear(); }

}  // namespace sdk::Analytics
