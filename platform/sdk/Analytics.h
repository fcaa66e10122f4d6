// Analytics SDK stand-in: named events with optional string or number parameters.
// Every call lands in the journal "sdk_analytics.jsonl".
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "platform/sdk/Journal.h"

namespace sdk {

namespace Analytics {
struct Parameter {
    std::string name;
    std::variant<std::string, double> value;
};

void LogEvent(const std::string& name);
void LogEvent(const std::string& name, const std::string& parameter, const std::string& value);
void LogEvent(const std::string& name, const std::string& parameter, double value);
void LogEvent(const std::string& name, const std::vector<Parameter>& parameters);

// Names of the events logged so far, in order (the journal keeps the parameters).
std::vector<std::string> EventNames();
int CountEvent(const std::string& name);
Journal& journal();
// Forgets what was logged (tests).
void Reset();
}  // namespace Analytics

}  // namespace sdk
