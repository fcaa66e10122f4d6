/*
 * Chooses the language, looks strings up in the resources manager's tables and rewrites the listed
 * texts when the language changes. The language itself is held by the data manager, not here, so
 * each lookup reads it afresh through GetLanguage. SetLanguage therefore stores first, then
 * updates the elements, then tells the listeners.
 */
#include "services/I18nManager.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/sdk/ads/AdOverlayView.h"
#include "services/I18nElement.h"
#include "services/I18nResourcesManager.h"
#include "services/QVDataManager.h"
#include "services/QVManager.h"

namespace gearvane {

using engine::SystemLanguage;

// Some languages share the table of another: Basque and Catalan use ES, Belarusian and Ukrainian
// use RU. Hebrew and Indonesian have the older codes IW and IN, not HE and ID, so tables must be
// named to match.
std::string I18nManager::LanguageCode(SystemLanguage language) {
    switch (language) {
        case SystemLanguage::Afrikaans: return "AF";
        case SystemLanguage::Arabic: return "AR";
        case SystemLanguage::Basque: return "ES";
        case SystemLanguage::Belarusian: return "RU";
        case SystemLanguage::Bulgarian: return "BG";
        case SystemLanguage::Catalan: return "ES";
        case SystemLanguage::Chinese: return "ZH";
        case SystemLanguage::Czech: return "CS";
        case SystemLanguage::Danish: return "DA";
        case SystemLanguage::Dutch: return "NL";
        case SystemLanguage::English: return "EN";
        case SystemLanguage::Estonian: return "ET";
        case SystemLanguage::Faroese: return "FO";
        case SystemLanguage::Finnish: return "FI";
        case SystemLanguage::French: return "FR";
        case SystemLanguage::German: return "DE";
        case SystemLanguage::Greek: return "EL";
        case SystemLanguage::Hebrew: return "IW";
        case SystemLanguage::Hungarian: return "HU";
        case SystemLanguage::Icelandic: return "IS";
        case SystemLanguage::Indonesian: return "IN";
        case SystemLanguage::Italian: return "IT";
        case SystemLanguage::Japanese: return "JA";
        case SystemLanguage::Korean: return "KO";
        case SystemLanguage::Latvian: return "LV";
        case SystemLanguage::Lithuanian: return "LT";
        case SystemLanguage::Norwegian: return "NO";
        case SystemLanguage::Polish: return "PL";
        case SystemLanguage::Portuguese: return "PT";
        case SystemLanguage::Romanian: return "RO";
        case SystemLanguage::Russian: return "RU";
        case SystemLanguage::SerboCroatian: return "SH";
        case SystemLanguage::Slovak: return "SK";
        case SystemLanguage::Slovenian: return "SL";
        case SystemLanguage::Spanish: return "ES";
        case SystemLanguage::Swedish: return "SV";
        case SystemLanguage::Thai: return "TH";
        case SystemLanguage::Turkish: return "TR";
        case SystemLanguage::Ukrainian: return "RU";
        case SystemLanguage::Vietnamese: return "VI";
        case SystemLanguage::ChineseSimplified:
        case SystemLanguage::ChineseTraditional: return "ZH";
        default: return "EN";
    }
}

void I18nManager::Awake() {
    QVManager* m = qvManager();
    if (m) m->i18nManager = this;
    // The ad stand-in's overlay speaks the player's language too.
    sdk::AdOverlayView::translate = [](const std::string& key) {
        // Looked up at each call with nothing captured, so the function stays usable after this
        // manager is gone and then returns an empty string.
        QVManager* q = QVManager::instance.get();
        I18nManager* i18n = q ? q->i18nManager.get() : nullptr;
        return i18n ? i18n->GetString(key) : std::string();
    };
    // Only a player with no stored language gets the device's, so an earlier choice survives a
    // restart. A French device stores "FR" on the first run.
    if (m && m->dataManager && !m->dataManager->HasLanguage())
        SetLanguage(LanguageCode(engine::Device::systemLanguage()));
}

I18nResourcesManager* I18nManager::resources() const {
    // An explicitly assigned resources manager wins over one on the same object.
    if (i18NResourcesManager) return i18NResourcesManager.get();
    return gameObject().GetComponent<I18nResourcesManager>();
}

std::string I18nManager::StoredLanguage() const {
    QVManager* m = qvManager();
    return m && m->dataManager ? m->dataManager->GetLanguage() : "EN";
}

std::string I18nManager::GetLanguage() const {
    std::string lang = StoredLanguage();
    I18nResourcesManager* r = resources();
    // The fallback changes only the result, not the stored value: "DA" without a table reads as
    // "EN" here, yet applies as soon as a table exists.
    return r && r->GetStrings(lang) ? lang : "EN";
}

void I18nManager::SetLanguage(const std::string& lang) {
    // Comes first because UpdateText gets back to the stored language through GetString; stored
    // later, the texts would be rewritten in the old one.
    if (QVManager* m = qvManager(); m && m->dataManager) m->dataManager->SetLanguage(lang);
    // A copy: a text may come or go while the others are rewritten.
    auto elements = _elements;
    for (auto& e : elements)
        if (e) e->UpdateText();
    // Runs after the rewriting, so listeners find the listed texts already in the new language.
    onChange.Invoke();
}

std::string I18nManager::GetString(const std::string& key, const engine::Object* context) const {
    I18nResourcesManager* r = resources();
    // A stored language without a table reads as English.
    std::string text = r ? r->GetString(key, GetLanguage(), context) : key;
    // A missing translation shows its key instead of a blank.
    return text.empty() ? key : text;
}

render::SpriteRef I18nManager::GetLangSprite(const std::string& lang) const {
    I18nResourcesManager* r = resources();
    // The code is used as given, without the English fallback, and the result is null when there
    // is no resources manager.
    return r ? r->GetSprite(lang) : nullptr;
}

void I18nManager::AddElement(I18nElement* element) {
    if (element) _elements.emplace_back(element);
}

void I18nManager::DelElement(I18nElement* element) {
    // Also sweeps out handles whose element has gone, so the list does not keep dead entries.
    std::erase_if(_elements, [element](const engine::Handle<I18nElement>& e) { return !e || e.get() == element; });
}

}  // namespace gearvane
