/*
 * Builds the service addresses and carries JSON posts to the HTTP client and their answers back.
 * SendPost drops addresses that IsPostable refuses and queues the others with their callbacks;
 * Update polls the client and lets HandleFinished return one finished request per frame, while
 * Flush hands back all that are done. The addresses, timeouts and override are static, so they are
 * shared by the whole process, and Awake loads them from the settings.
 */
#include "services/RequestManager.h"

#include "platform/engine/Device.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "services/ABTestingManager.h"
#include "services/QVConfig.h"
#include "services/QVDataManager.h"
#include "services/QVManager.h"

namespace gearvane {
namespace {

constexpr const char* kTag = "[Gearvane - Request]";

// The string is built on first use, so an override can be set before any manager exists.
std::string& Override() {
    static std::string base;
    return base;
}

// The host of an http(s) address, lower case; "" when it has none.
std::string HostOf(const std::string& uri) {
    // Without a scheme the host starts at the first character. "Games:80/v6" is cut at the slash,
    // then at the colon, and lowered to "games".
    size_t start = uri.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    size_t end = uri.find_first_of("/?#", start);
    std::string host = uri.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // The user part goes before the port is looked for, because it can hold a colon of its own.
    if (size_t at = host.rfind('@'); at != std::string::npos) host = host.substr(at + 1);
    // An IPv6 host is full of colons, so the closing bracket marks its end. In "[::1]:80" the
    // bracket is at 4, and the 3 characters from 1 give "::1".
    if (!host.empty() && host[0] == '[') {
        size_t close = host.find(']');
        host = host.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    } else if (size_t colon = host.find(':'); colon != std::string::npos) {
        host = host.substr(0, colon);
    }
    // tolower is undefined for negative values, which a plain char can hold for non-ASCII bytes.
    for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return host;
}

}  // namespace

void RequestManager::LoadSettings() {
    engine::JsonAssetRef asset = engine::Resources::LoadJson(kSettingsResource);
    if (!asset) return;
    const std::string file = std::string(kSettingsResource) + ".json";
    const nlohmann::json& j = asset->json;
    if (!j.is_object()) {
        engine::Log::Error(std::string(kTag) + " " + file + ": the settings are not a JSON object; using the defaults");
        return;
    }
    // Each key is read on its own. A missing key or a wrong type leaves its target unchanged, so
    // one bad entry does not cost the others.
    auto read = [&](const char* key, auto& target) {
        auto it = j.find(key);
        if (it == j.end()) return;
        try {
            target = it->get<std::decay_t<decltype(target)>>();
        } catch (const nlohmann::json::exception&) {
            engine::Log::Error(std::string(kTag) + " " + file + ": \"" + key + "\" has the wrong type; kept " +
                               nlohmann::json(target).dump());
        }
    };
    read("URL_PROD", URL_PROD);
    read("URL_DEV", URL_DEV);
    read("DEV_MODE", DEV_MODE);
    read("connectTimeoutMs", connectTimeoutMs);
    read("totalTimeoutMs", totalTimeoutMs);
}

void RequestManager::SetBaseUrlOverride(std::string base) { Override() = std::move(base); }
const std::string& RequestManager::baseUrlOverride() { return Override(); }

std::string RequestManager::GetUrlEmptyStatic(const std::string& path, bool prod) {
    // The override wins over both settings, even when prod is true. Otherwise the development base
    // needs DEV_MODE on and prod false.
    const std::string& base = !Override().empty() ? Override() : (DEV_MODE && !prod ? URL_DEV : URL_PROD);
    // The version follows the base with nothing between them, so a base ending in "/v" and the
    // path "session" end in "/v6/session".
    return base + std::to_string(VERSION) + "/" + path;
}

bool RequestManager::IsPostable(const std::string& uri) {
    std::string host = HostOf(uri);
    const std::string reserved = ".example";
    if (host.empty() || host == "example") return false;
    // The size test keeps the subtraction from wrapping on short hosts. The dot belongs to the
    // suffix, so "a.example" is refused while "myexample" passes.
    return !(host.size() >= reserved.size() && host.compare(host.size() - reserved.size(), reserved.size(), reserved) == 0);
}

void RequestManager::Awake() {
    if (QVManager* m = qvManager()) m->requestManager = this;
    LoadSettings();
}

void RequestManager::Start() {
    engine::Device::RequestAdvertisingIdentifier(
        [this](const std::string& advertisingId, bool, const std::string&) {
            // An empty identifier leaves the stored one as it was.
            if (advertisingId.empty()) return;
            if (QVManager* m = qvManager())
                if (QVDataManager* d = m->dataManager.get()) d->SetAdvertisingId(advertisingId);
        });
}

void RequestManager::Update() {
    client_.Poll();
    HandleFinished();
}

bool RequestManager::HandleFinished() {
    for (auto it = _requests.begin(); it != _requests.end(); ++it) {
        if (!it->first->done()) continue;
        // The entry leaves the list before its callback runs, since the callback may post again
        // and change the list. The local reference keeps the request for the callback, and
        // returning at once means the erased iterator is not used again.
        http::RequestRef request = it->first;
        OnFinished action = std::move(it->second);
        _requests.erase(it);
        const http::Request& r = *request;
        if (r.failed()) DebugLog("[" + r.method() + "][ERROR] " + r.url() + " " + r.error());
        if (action) action(r);
        return true;
    }
    return false;
}

void RequestManager::SendPost(const std::string& uri, const std::string& data, OnComplete action) {
    // A failure arrives as nullopt, so an empty answer body can still be told from it.
    SendPost(uri, data, OnFinished([action = std::move(action)](const http::Request& r) {
                 if (!action) return;
                 if (r.failed())
                     action(std::nullopt);
                 else
                     action(r.body());
             }));
}

void RequestManager::SendPost(const std::string& uri, const std::string& data, OnFinished action) {
    // A refused address is never queued, so its callback does not run, not even with a failure.
    if (!IsPostable(uri)) {
        DebugLog("[POST] " + uri + ": not a service address; nothing is sent");
        return;
    }
    http::PostOptions options;
    options.connectTimeoutMs = connectTimeoutMs;
    options.totalTimeoutMs = totalTimeoutMs;
    options.headers = {{"Content-Type", "application/json"}};
    http::RequestRef request = client_.Post(uri, data, options);
    _requests.emplace_back(request, std::move(action));
    // The advertising identifier is personal: it stays out of the log.
    std::string logged = data;
    std::string id = GetAdvertisingId();
    // An empty identifier must be skipped because find matches it at every position.
    if (!id.empty() && id != engine::Device::kLimitedAdvertisingId)
        for (size_t at = logged.find(id); at != std::string::npos; at = logged.find(id, at + 1))
            logged.replace(at, id.size(), "<advertising id>");
    DebugLog("[POST] " + uri + " = " + logged);
}

void RequestManager::Flush(double seconds) {
    client_.Flush(seconds);
    // Update returns one answer per frame, but at quit there may be no further frame, so this
    // loops until no finished entry is left.
    while (HandleFinished()) {
    }
}

std::string RequestManager::GetDeviceKey() const { return engine::Device::uniqueIdentifier(); }

std::string RequestManager::GetAdvertisingId() const {
    QVManager* m = qvManager();
    QVDataManager* d = m ? m->dataManager.get() : nullptr;
    return d ? d->GetAdvertisingId() : "";
}

std::string RequestManager::GetGameKey() const {
    QVManager* m = qvManager();
    return m && m->qvConfig ? m->qvConfig->gameQvId : "";
}

std::string RequestManager::GetGameVersion() const { return engine::Device::applicationVersion(); }

std::string RequestManager::GetGameAbTesting() const {
    QVManager* m = qvManager();
    ABTestingManager* ab = m ? m->abTestingManager.get() : nullptr;
    return ab ? ab->GetPlayerSample() : "";
}

void RequestManager::DebugLog(const std::string& message) const {
    QVManager* m = qvManager();
    if (m && m->qvConfig && m->qvConfig->IsLogActive(QVLogCategories::GVRequests))
        engine::Log::Info(std::string(kTag) + message);
}

}  // namespace gearvane
