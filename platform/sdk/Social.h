// Social SDK stand-in: initialisation with the application id (and client token).
// Every call lands in the journal "sdk_social.jsonl".
#pragma once

#include <string>

#include "platform/sdk/Journal.h"

namespace sdk {

namespace Social {
void Initialize(const std::string& appId, const std::string& clientToken);
bool IsInitialized();
const std::string& appId();
Journal& journal();
void Reset();
}  // namespace Social

}  // namespace sdk
