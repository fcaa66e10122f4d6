// I18nResourcesManager: the translation tables, one per language code, read once from
// the text resources under "I18n/" (gaps filled from "I18nBase/"), and the flag sprites
// under "Sprites/I18n/".
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>

#include "platform/render/Texture.h"
#include "services/BaseManager.h"

namespace gearvane {

class I18nResourcesManager : public BaseManager {
public:
    using Table = std::map<std::string, std::string>;
    // Language code ("EN", "FR"...) to its table.
    std::map<std::string, Table> i18ns;

    // The table of `lang`, or null when there is none.
    const Table* GetStrings(const std::string& lang) const;
    // The translation of `key` in `lang`; the key itself when the table lacks it (one
    // error line per language and key, none for an empty table).
    std::string GetString(const std::string& key, const std::string& lang, const engine::Object* context = nullptr);
    // "Sprites/I18n/" + lang, or null.
    render::SpriteRef GetSprite(const std::string& lang) const;

    // Reads every table from the resources (done at creation).
    void LoadTables();
    // A JSON object of strings as a table; an error line (naming `file`) for anything else.
    static Table ParseTable(const std::string& text, const std::string& file);

protected:
    void Awake() override;

private:
    std::set<std::pair<std::string, std::string>> reported_;
};

}  // namespace gearvane
