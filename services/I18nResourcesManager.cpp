/*
 * Turns the translation files into one in-memory table per language when the component wakes, then
 * answers lookups from memory. LoadTables sends each text through ParseTable, and GetString
 * searches the result through GetStrings. A failed lookup gives back the key, so a caller has
 * something to display. The reported_ set outlives single calls, which keeps a text looked up over
 * and over from flooding the log.
 */
#include "services/I18nResourcesManager.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "services/AResourcesManager.h"
#include "services/QVDataManager.h"
#include "services/QVManager.h"

namespace gearvane {

void I18nResourcesManager::Awake() { LoadTables(); }

// Malformed JSON and a non-object root both end in an empty table. A bad entry costs only itself:
// {"a":"x","b":3} yields a table holding "a" and one error line for "b".
I18nResourcesManager::Table I18nResourcesManager::ParseTable(const std::string& text, const std::string& file) {
    Table table;
    // The false turns parse exceptions off; broken text gives a discarded value, which the
    // is_object test then rejects.
    nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) {
        engine::Log::Error("[QVManager.i18nManager] " + file + ": expected a JSON object of texts");
        return table;
    }
    for (auto& [key, value] : json.items()) {
        if (value.is_string())
            table.emplace(key, value.get<std::string>());
        else
            engine::Log::Error("[QVManager.i18nManager] " + file + ": \"" + key + "\" is not a text");
    }
    return table;
}

// Starts from an empty map, so a second call replaces the tables and invalidates pointers obtained
// from GetStrings.
void I18nResourcesManager::LoadTables() {
    i18ns.clear();
    auto resources = engine::Resources::LoadAllText("I18n");
    AResourcesManager::DebugLog("[I18n] : " + std::to_string(resources.size()) + " TextAsset load !");
    for (auto& [code, resource] : resources) {
        if (!resource) continue;
        Table table = ParseTable(resource->text, "I18n/" + code);
        std::string basePath = "I18nBase/" + code;
        // The base file is optional and read only for codes found under "I18n". With "PLAY" in
        // both files and "QUIT" in the base alone, the table keeps its own "PLAY" and gains
        // "QUIT".
        if (!engine::Resources::Locate(basePath, {".json", ".txt"}).empty())
            if (auto base = engine::Resources::LoadText(basePath))
                for (auto& [key, value] : ParseTable(base->text, basePath)) table.emplace(key, value);  // never overrides
        i18ns[code] = std::move(table);
    }
}

// An empty table is still returned as a table; null means the code was not loaded.
const I18nResourcesManager::Table* I18nResourcesManager::GetStrings(const std::string& lang) const {
    auto it = i18ns.find(lang);
    return it == i18ns.end() ? nullptr : &it->second;
}

std::string I18nResourcesManager::GetString(const std::string& key, const std::string& lang, const engine::Object* context) {
    const Table* table = GetStrings(lang);
    if (table) {
        if (auto it = table->find(key); it != table->end()) return it->second;
        // The empty test comes first, so lookups in an empty table leave no mark in reported_.
        // emplace reports true only on the first insertion of a language and key pair.
        if (!table->empty() && reported_.emplace(lang, key).second) {
            QVManager* m = qvManager();
            std::string stored = m && m->dataManager ? m->dataManager->GetLanguage() : lang;
            engine::Log::Error("[QVManager.i18nManager] Couldn't find the " + stored + " translation for \"" + key + "\"",
                               context);
        }
    }
    return key;
}

render::SpriteRef I18nResourcesManager::GetSprite(const std::string& lang) const {
    std::string path = "Sprites/I18n/" + lang;
    if (engine::Resources::Locate(path, {".png"}).empty()) return nullptr;
    return render::LoadSprite(path);
}

}  // namespace gearvane
