#include "platform/sdk/Social.h"

namespace sdk::Social {
namespace {
bool g_initialized = false;
std::string g_appId;
}  // namespace

Journal& journal() {
    static Journal j("sdk_social.jsonl");
    return j;
}

void Initialize(const std::string& appId, const std::string& clientToken) {
    g_initialized = true;
    g_appId = appId;
    // The client token is a credential: the journal only says whether one was given.
    journal().Append({{"sdk", "social"}, {"call", "Initialize"}, {"appId", appId}, {"hasClientToken", !clientToken.empty()}});
}

bool IsInitialized() { return g_initialized; }
const std::string& appId() { return g_appId; }

void Reset() {
    g_initialized = false;
    g_appId.clear();
    journal().Clear();
}

}  // namespace sdk::Social
