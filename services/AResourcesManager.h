// AResourcesManager: static resource helpers of the services library — one resource,
// every resource of a kind in a folder keyed by name, numbered series, JSON records —
// with the library's resource-load log line.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/JsonText.h"
#include "platform/engine/Resources.h"

namespace gearvane {

// Type name used in the load log line ("AudioClip", ...).
template <class T>
struct ResourceTypeName {
    static constexpr const char* value = "Object";
};

class AResourcesManager {
public:
    template <class T>
    static std::shared_ptr<const T> Load(const std::string& path) {
        return engine::Resources::Load<T>(path);
    }

    // Every resource of type T under the folder, keyed by name.
    template <class T>
    static std::map<std::string, std::shared_ptr<const T>> LoadDictionary(const std::string& path) {
        auto all = engine::Resources::LoadAll<T>(path);
        DebugLog("[" + path + "] : " + std::to_string(all.size()) + " " + ResourceTypeName<T>::value + " load !");
        return all;
    }

    // path + startIndex, path + (startIndex + 1), ... up to the first missing one.
    template <class T>
    static std::vector<std::shared_ptr<const T>> LoadIterator(const std::string& path, int startIndex) {
        std::vector<std::shared_ptr<const T>> out;
        for (int i = startIndex;; ++i) {
            std::string p = path + std::to_string(i);
            if (!Exists<T>(p)) break;
            auto r = engine::Resources::Load<T>(p);
            if (!r) break;
            out.push_back(r);
        }
        DebugLog("[" + path + "] : " + std::to_string(out.size()) + " " + ResourceTypeName<T>::value + " load !");
        return out;
    }

    // The text resource parsed as JSON into a T; T's default when missing or malformed.
    template <class T>
    static T LoadJson(const std::string& file) {
        if (engine::Resources::Locate(file, {".json", ".txt"}).empty()) {
            DebugLogError("[JSON]: " + file + " not found !");
            return T{};
        }
        auto text = engine::Resources::LoadText(file);
        if (!text) return T{};
        nlohmann::json j;
        std::string error;
        if (!engine::JsonText::Parse(text->text, j, error)) {
            DebugLogError("[JSON]: " + file + " " + error);
            return T{};
        }
        try {
            return j.get<T>();
        } catch (const std::exception& e) {
            DebugLogError("[JSON]: " + file + " " + e.what());
            return T{};
        }
    }

    static void DebugCheckNbResources(const std::string&, int) {}
    static void UnloadUnusedAssets() { engine::Resources::ClearCache(); }
    // "[Gearvane - Ressource Loader] " + message, when the resource-load log category is on.
    static void DebugLog(const std::string& message);

private:
    static void DebugLogError(const std::string& message);
    template <class T>
    static bool Exists(const std::string& path);
};

}  // namespace gearvane
