// Resources: content loaded by path under Src/Resources/ (or --resources DIR).
// A path has no extension: "Maps/Map1" finds Maps/Map1.json.  Loaders for other kinds
// (audio clips, sprites) register an extension list; results are cached per path.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Template.h"

namespace engine {

struct TextAsset {
    std::string name;
    std::string text;
};
using TextAssetRef = std::shared_ptr<const TextAsset>;

struct JsonAsset {
    std::string name;
    nlohmann::json json;
};
using JsonAssetRef = std::shared_ptr<const JsonAsset>;

namespace Resources {
// Root folder of the resources: the one set (by --resources), else DOUSE_RESOURCES, else
// the installed content beside the executable (../share/douse), else the source tree the
// binary was built from.
void SetRoot(const std::filesystem::path& root);
const std::filesystem::path& Root();
// Full path of an existing file for a resource path and any of the extensions; empty if none.
std::filesystem::path Locate(const std::string& path, const std::vector<std::string>& extensions);

// reportMissing false: a missing file is left for the caller to report (with its own context).
TemplateRef LoadTemplate(const std::string& path, bool reportMissing = true);
// The same template read on its first build (Template::Deferred); only its file is
// looked for now.  Cached apart from LoadTemplate's.
TemplateRef LoadTemplateOnFirstUse(const std::string& path, bool reportMissing = true);
TextAssetRef LoadText(const std::string& path);
JsonAssetRef LoadJson(const std::string& path);
// Every template in a folder, keyed by name (file name without extension).
std::map<std::string, TemplateRef> LoadAllTemplates(const std::string& folder);
std::map<std::string, TextAssetRef> LoadAllText(const std::string& folder);

// Generic loader registry for other kinds.
using AnyLoader = std::function<std::shared_ptr<const void>(const std::filesystem::path& file, const std::string& path)>;
void RegisterLoader(std::type_index kind, std::vector<std::string> extensions, AnyLoader loader);
std::shared_ptr<const void> LoadAny(std::type_index kind, const std::string& path);
std::vector<std::pair<std::string, std::shared_ptr<const void>>> LoadAllAny(std::type_index kind, const std::string& folder);

template <class T>
std::shared_ptr<const T> Load(const std::string& path) {
    return std::static_pointer_cast<const T>(LoadAny(std::type_index(typeid(T)), path));
}
template <class T>
std::map<std::string, std::shared_ptr<const T>> LoadAll(const std::string& folder) {
    std::map<std::string, std::shared_ptr<const T>> out;
    for (auto& [name, p] : LoadAllAny(std::type_index(typeid(T)), folder)) out[name] = std::static_pointer_cast<const T>(p);
    return out;
}
// Drops the cache (tests that rewrite content).
void ClearCache();
}  // namespace Resources

}  // namespace engine
