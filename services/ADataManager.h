// ADataManager: the key-value store shared by the game's progress and the services
// library's settings.  Every logical key is decorated (prefix + key + version) before it
// reaches the platform preferences, so a version bump starts every decorated entry afresh.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/JsonText.h"

namespace gearvane {

class ADataManager {
public:
    static inline const int _version = 1;
    static inline const std::string _prefix = "";

    // The stored key of a logical key: _prefix + key + _version in decimal.
    static std::string GetKey(const std::string& key);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    // With forceDeletion, removes every entry of the preferences, decorated or not.
    static void DeleteAll(bool forceDeletion);
    static void ForceSave();

    static int GetInt(const std::string& key, int defaultValue);
    static void SetInt(const std::string& key, int value);
    // 64-bit integers; an entry written by SetInt reads unchanged.
    static int64_t GetInt64(const std::string& key, int64_t defaultValue);
    static void SetInt64(const std::string& key, int64_t value);
    // Booleans are the integers 1 and 0; anything but 1 reads as false.
    static bool GetBool(const std::string& key, bool defaultValue);
    static void SetBool(const std::string& key, bool value);
    static float GetFloat(const std::string& key, float defaultValue);
    static void SetFloat(const std::string& key, float value);
    static std::string GetString(const std::string& key, const std::string& value);
    static void SetString(const std::string& key, const std::string& value);

    // Objects are stored as their JSON text.  Text that does not parse into a T throws
    // the JSON reader's error to the caller and leaves the entry as it is.
    // Stored text is read with the content limits (size, nesting, number range).
    template <class T>
    static T GetObject(const std::string& key, const std::string& value) {
        nlohmann::json j;
        std::string error;
        if (!engine::JsonText::Parse(GetString(key, value), j, error))
            throw nlohmann::json::other_error::create(501, GetKey(key) + ": " + error, nullptr);
        return j.template get<T>();
    }
    template <class T>
    static void SetObject(const std::string& key, const T& value) {
        SetString(key, nlohmann::json(value).dump());
    }
};

}  // namespace gearvane
