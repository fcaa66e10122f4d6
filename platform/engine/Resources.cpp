/*
 * Turns extensionless resource paths into files under one root folder and keeps the parsed results
 * in a cache shared by all kinds. A load looks in the cache under its kind and path, then locates
 * the file, reads or parses it, and stores it only on success. Templates, text and JSON have their
 * own functions; other kinds go through loaders that must be registered before the first load. The
 * folder functions list the files and pass each name back to the single-file functions, so both
 * share the cached objects.
 */
#include "platform/engine/Resources.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/engine/JsonText.h"
#include "platform/engine/Log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// Locate tries the extensions in their listed order, so the earlier one wins when two files differ
// only in extension.
struct LoaderEntry {
    std::vector<std::string> extensions;
    Resources::AnyLoader load;
};

struct ResourceState {
    fs::path root;
    bool rootSet = false;
    // The kind is part of the key, so one path can be held as text and as JSON at once. It also
    // makes the casts from void valid: an entry is cast back only to the type its key stands for.
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<const void>> cache;
    std::map<std::type_index, LoaderEntry> loaders;
    std::set<std::string> loadingTemplates;  // to refuse templates that nest themselves
    std::set<std::pair<std::type_index, std::string>> misses;  // reported once each
};

ResourceState& S() {
    static ResourceState s;
    return s;
}

bool ReadFile(const fs::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// Shortens a path for messages; when no relative path can be formed the full one is used, so a
// message still names the file.
std::string Relative(const fs::path& file) {
    std::error_code ec;
    auto rel = fs::relative(file, Resources::Root(), ec);
    return ec || rel.empty() ? file.string() : rel.generic_string();
}

// Lists one folder without its subfolders; a missing folder gives an empty list. Directory order
// is unspecified, so the sort is what makes the load order repeatable.
std::vector<fs::path> FilesIn(const std::string& folder, const std::vector<std::string>& extensions) {
    std::vector<fs::path> out;
    fs::path dir = Resources::Root() / folder;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return out;
    for (auto& e : fs::directory_iterator(dir, ec)) {
        if (!e.is_regular_file()) continue;
        std::string ext = e.path().extension().string();
        if (std::find(extensions.begin(), extensions.end(), ext) != extensions.end()) out.push_back(e.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

void Resources::SetRoot(const fs::path& root) {
    S().root = root;
    S().rootSet = true;
    // Entries are keyed by path alone, without the root, so those of the old root would otherwise
    // answer for the new one. Registered loaders stay.
    S().cache.clear();
    S().misses.clear();
}

namespace {

// The content of an installed game: share/douse beside the bin folder of the executable.
fs::path InstalledRoot() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return {};
    fs::path root = (exe.parent_path() / DOUSE_INSTALLED_CONTENT).lexically_normal();
    // The Scenes folder is the sign of a real installation; without it the result is empty and
    // Root() goes on to the source tree.
    return fs::is_directory(root / "Scenes", ec) ? root : fs::path();
}

}  // namespace

const fs::path& Resources::Root() {
    ResourceState& s = S();
    // Settled on first use and then kept: a later change of the environment variable has no
    // effect. An empty variable counts as unset.
    if (!s.rootSet) {
        const char* env = std::getenv("DOUSE_RESOURCES");
        if (env && *env)
            s.root = env;
        else if (fs::path installed = InstalledRoot(); !installed.empty())
            s.root = installed;
        else
            s.root = fs::path(DOUSE_SOURCE_DIR) / "Src" / "Resources";
        s.rootSet = true;
    }
    return s.root;
}

fs::path Resources::Locate(const std::string& path, const std::vector<std::string>& extensions) {
    // Refusing ".." keeps lookups from climbing out of the root. The test is on the text, so a
    // name such as "a..b" is refused as well.
    if (path.empty() || path.find("..") != std::string::npos) return {};
    std::error_code ec;
    for (auto& ext : extensions) {
        // The extension is appended, not substituted: "Map.v2" with ".json" looks for
        // "Map.v2.json".
        fs::path p = Root() / (path + ext);
        if (fs::is_regular_file(p, ec)) return p;
    }
    return {};
}

namespace {
fs::path LocateTemplate(const std::string& path, bool reportMissing) {
    fs::path file = Resources::Locate(path, {".json"});
    if (file.empty() && reportMissing) {
        LoadContext::CountError();
        Log::Error("[resources] no template \"" + path + "\" under " + Resources::Root().string());
    }
    return file;
}
}  // namespace

TemplateRef Resources::LoadTemplate(const std::string& path, bool reportMissing) {
    ResourceState& s = S();
    auto key = std::make_pair(std::type_index(typeid(Template)), path);
    if (auto it = s.cache.find(key); it != s.cache.end()) return std::static_pointer_cast<const Template>(it->second);
    fs::path file = LocateTemplate(path, reportMissing);
    if (file.empty()) return nullptr;
    // A template enters the cache only once it is complete, so a load of A that needs B, which
    // needs A again, gets here instead of recursing without end. The path must leave the set after
    // loading, also on failure, or later attempts would be taken for nesting.
    if (s.loadingTemplates.count(path)) {
        LoadContext::CountError();
        Log::Error("[resources] " + Relative(file) + ": template refers to itself");
        return nullptr;
    }
    s.loadingTemplates.insert(path);
    TemplateRef t = Template::LoadFile(file.string(), Relative(file));
    s.loadingTemplates.erase(path);
    if (t) s.cache[key] = t;
    return t;
}

namespace {
// Serves only as a cache key type. It keeps a deferred template from being returned by
// LoadTemplate, whose callers expect the file to have been read already.
struct DeferredTemplateKind {};
}  // namespace

TemplateRef Resources::LoadTemplateOnFirstUse(const std::string& path, bool reportMissing) {
    ResourceState& s = S();
    auto key = std::make_pair(std::type_index(typeid(DeferredTemplateKind)), path);
    if (auto it = s.cache.find(key); it != s.cache.end()) return std::static_pointer_cast<const Template>(it->second);
    fs::path file = LocateTemplate(path, reportMissing);
    if (file.empty()) return nullptr;
    TemplateRef t = Template::Deferred(file.string(), Relative(file));
    s.cache[key] = t;
    return t;
}

TextAssetRef Resources::LoadText(const std::string& path) {
    ResourceState& s = S();
    auto key = std::make_pair(std::type_index(typeid(TextAsset)), path);
    if (auto it = s.cache.find(key); it != s.cache.end()) return std::static_pointer_cast<const TextAsset>(it->second);
    // The empty extension comes last and lets a caller give a full file name: "notes.txt" is found
    // after "notes.txt.txt" and the others have failed.
    fs::path file = Locate(path, {".txt", ".json", ".csv", ".md", ""});
    std::string text;
    if (file.empty() || !ReadFile(file, text)) {
        Log::Error("[resources] no text asset \"" + path + "\"");
        return nullptr;
    }
    auto a = std::make_shared<TextAsset>(TextAsset{file.stem().string(), std::move(text)});
    s.cache[key] = a;
    return a;
}

JsonAssetRef Resources::LoadJson(const std::string& path) {
    ResourceState& s = S();
    auto key = std::make_pair(std::type_index(typeid(JsonAsset)), path);
    if (auto it = s.cache.find(key); it != s.cache.end()) return std::static_pointer_cast<const JsonAsset>(it->second);
    fs::path file = Locate(path, {".json"});
    std::string text;
    if (file.empty() || !ReadFile(file, text)) {
        Log::Error("[resources] no JSON asset \"" + path + "\"");
        return nullptr;
    }
    auto a = std::make_shared<JsonAsset>();
    a->name = file.stem().string();
    std::string error;
    // The asset is cached only after a successful parse, so a broken file is read and reported
    // again on the next call.
    if (!JsonText::Parse(text, a->json, error)) {
        Log::Error("[resources] " + Relative(file) + ": $: " + error);
        return nullptr;
    }
    s.cache[key] = a;
    return a;
}

std::map<std::string, TemplateRef> Resources::LoadAllTemplates(const std::string& folder) {
    std::map<std::string, TemplateRef> out;
    for (auto& f : FilesIn(folder, {".json"})) {
        std::string name = f.stem().string();
        if (auto t = LoadTemplate(folder.empty() ? name : folder + "/" + name)) out[name] = t;
    }
    return out;
}

std::map<std::string, TextAssetRef> Resources::LoadAllText(const std::string& folder) {
    std::map<std::string, TextAssetRef> out;
    for (auto& f : FilesIn(folder, {".txt", ".json", ".csv"})) {
        std::string name = f.stem().string();
        if (auto t = LoadText(folder.empty() ? name : folder + "/" + name)) out[name] = t;
    }
    return out;
}

void Resources::RegisterLoader(std::type_index kind, std::vector<std::string> extensions, AnyLoader loader) {
    // A second registration for a kind replaces the first, but objects already cached for that
    // kind stay in use.
    S().loaders[kind] = {std::move(extensions), std::move(loader)};
}

std::shared_ptr<const void> Resources::LoadAny(std::type_index kind, const std::string& path) {
    ResourceState& s = S();
    auto key = std::make_pair(kind, path);
    if (auto it = s.cache.find(key); it != s.cache.end()) return it->second;
    auto l = s.loaders.find(kind);
    if (l == s.loaders.end()) {
        Log::Error("[resources] no loader for the kind of \"" + path + "\"");
        return nullptr;
    }
    // A path whose file was missing or whose loader returned null is not tried again until SetRoot
    // or ClearCache. This saves the disk search and the repeated error line when a caller asks
    // every frame.
    if (s.misses.count(key)) return nullptr;
    fs::path file = Locate(path, l->second.extensions);
    if (file.empty()) {
        Log::Error("[resources] no resource \"" + path + "\" under " + Root().string());
        s.misses.insert(key);
        return nullptr;
    }
    auto r = l->second.load(file, path);
    if (r) s.cache[key] = r;
    else s.misses.insert(key);
    return r;
}

std::vector<std::pair<std::string, std::shared_ptr<const void>>> Resources::LoadAllAny(std::type_index kind,
                                                                                     const std::string& folder) {
    std::vector<std::pair<std::string, std::shared_ptr<const void>>> out;
    auto l = S().loaders.find(kind);
    if (l == S().loaders.end()) return out;
    for (auto& f : FilesIn(folder, l->second.extensions)) {
        std::string name = f.stem().string();
        if (auto r = LoadAny(kind, folder.empty() ? name : folder + "/" + name)) out.emplace_back(name, r);
    }
    return out;
}

void Resources::ClearCache() {
    // Only the cache's references go; objects still held by callers live on. Dropping the misses
    // lets files created since be found.
    S().cache.clear();
    S().misses.clear();
}

std::shared_ptr<const void> detail::LoadResourceAny(std::type_index kind, const std::string& path) {
    return Resources::LoadAny(kind, path);
}

}  // namespace engine
