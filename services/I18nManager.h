// I18nManager: the language in force (the stored one when a table exists for it, else
// "EN"), translations of keys, and the registered on-screen texts, all rewritten at once
// when the language changes.  At the first launch the language comes from the device's.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Device.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/render/Texture.h"
#include "services/BaseManager.h"

namespace gearvane {

class I18nElement;
class I18nResourcesManager;

class I18nManager : public BaseManager {
public:
    // Set on the services template; a sibling component when left empty.
    engine::Handle<I18nResourcesManager> i18NResourcesManager;
    // Raised after every change of language.
    engine::Event<> onChange;

    std::string GetLanguage() const;
    // Stores the language, rewrites every registered text, then raises onChange.
    void SetLanguage(const std::string& lang);
    // The translation in the stored language; the key itself when there is none.
    std::string GetString(const std::string& key, const engine::Object* context = nullptr) const;
    render::SpriteRef GetLangSprite(const std::string& lang) const;
    render::SpriteRef GetCurrentSprite() const { return GetLangSprite(GetLanguage()); }

    void AddElement(I18nElement* element);
    void DelElement(I18nElement* element);
    const std::vector<engine::Handle<I18nElement>>& elements() const { return _elements; }

    // The code of the translation a device language starts with.
    static std::string LanguageCode(engine::SystemLanguage language);

    // The tables in use (the set one, else the sibling component).
    I18nResourcesManager* resources() const;

protected:
    void Awake() override;

private:
    std::string StoredLanguage() const;
    std::vector<engine::Handle<I18nElement>> _elements;
};

}  // namespace gearvane
