// Attribution SDK stand-in: initialisation and named events.
// Every call lands in the journal "sdk_attribution.jsonl".
#pragma once

#include <string>
#include <vector>

#include "platform/sdk/Journal.h"

namespace sdk {

namespace Attribution {
void Initialize();
bool IsInitialized();
void TrackEvent(const std::string& name);

std::vector<std::string> EventNames();
int CountEvent(const std::string& name);
Journal& journal();
// Forgets the initialisation and the events (tests).
void Reset();
}  // namespace Attribution

}  // namespace sdk
