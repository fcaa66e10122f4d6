// RequestManager: the games service's addresses and the library's JSON posts.  Posts go
// through the platform's HTTP client, which runs them in the background; every frame
// the manager polls it once and hands at most one finished answer back.  At start-up
// it stores the platform's advertising identifier.
//
// The base addresses are settings (Src/Resources/RequestSettings.json).  The production
// default is a ".example" host: nothing is posted to such a host, so a build posts
// nothing until the real address is set.  SetBaseUrlOverride (--analytics-url) points
// one run at another base, such as the development receiver.
#pragma once

#include <functional>
#include <list>
#include <optional>
#include <string>
#include <utility>

#include "platform/http/HttpClient.h"
#include "services/BaseManager.h"

namespace gearvane {

class RequestManager : public BaseManager {
public:
    static inline std::string URL_PROD = "https://games.douse.example/v";
    static inline std::string URL_DEV = "http://127.0.0.1:8765/v";
    static inline const int VERSION = 6;
    static inline bool DEV_MODE = false;
    static constexpr const char* kSettingsResource = "RequestSettings";
    static inline long connectTimeoutMs = 5000;
    static inline long totalTimeoutMs = 15000;

    // The answer's text, or none when the post failed.
    using OnComplete = std::function<void(const std::optional<std::string>& answer)>;
    // The whole finished request (status, body, error), for callers that tell a refusal
    // from an outage.
    using OnFinished = std::function<void(const http::Request& request)>;

    // Reads the address settings; a missing or malformed file keeps the defaults (one error line).
    static void LoadSettings();
    // Replaces both bases for this run; empty restores the settings.
    static void SetBaseUrlOverride(std::string base);
    static const std::string& baseUrlOverride();

    static std::string GetUrlEmptyStatic(const std::string& path, bool prod);
    std::string GetUrlEmpty(const std::string& path) const { return GetUrlEmptyStatic(path, false); }
    // False for an address on a ".example" host (no service configured).
    static bool IsPostable(const std::string& uri);

    void SendPost(const std::string& uri, const std::string& data, OnComplete action);
    void SendPost(const std::string& uri, const std::string& data, OnFinished action);

    std::string GetDeviceKey() const;
    std::string GetAdvertisingId() const;
    std::string GetGameKey() const;
    std::string GetGameVersion() const;
    std::string GetGameAbTesting() const;
    int GetPlatform() const { return 2; }
    void DebugLog(const std::string& message) const;

    // At quit: waits up to seconds for the running posts and hands every finished answer
    // back; what does not finish in time is abandoned.
    void Flush(double seconds);
    size_t pendingCount() const { return _requests.size(); }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    bool HandleFinished();

    http::Client client_;
    std::list<std::pair<http::RequestRef, OnFinished>> _requests;
};

}  // namespace gearvane
