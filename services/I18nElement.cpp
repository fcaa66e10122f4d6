/*
 * Takes the initial text of a text component as its key, shows the localisation manager's string
 * for it and joins that manager's list, through which SetLanguage calls UpdateText again.
 */
#include "services/I18nElement.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/Graphic.h"
#include "services/I18nManager.h"
#include "services/QVManager.h"

namespace gearvane {

namespace {
I18nManager* Manager() {
    QVManager* m = BaseManager::qvManager();
    return m ? m->i18nManager.get() : nullptr;
}
}  // namespace

void I18nElement::Awake() {
    auto* text = gameObject().GetComponent<ui::Text>();
    if (!text) {
        engine::Log::Error("Text component not found for translation", &gameObject());
        return;
    }
    _text = text;
    usingRichText = text->supportRichText && text->text.find('<') != std::string::npos;
    // Must be read before UpdateText, which overwrites the text with its translation.
    _key = text->text;
    UpdateText();
    if (I18nManager* m = Manager()) {
        m->AddElement(this);
        registered_ = true;
    }
}

void I18nElement::SetKey(std::string key) {
    _key = std::move(key);
    UpdateText();
}

void I18nElement::UpdateText() {
    if (!_text) return;
    I18nManager* m = Manager();
    // With no manager the key itself is shown.
    _text->SetText(m ? m->GetString(_key, &gameObject()) : _key);
    if (_text->supportRichText) usingRichText = _text->text.find('<') != std::string::npos;
}

void I18nElement::OnDestroyNotQuitting() {
    // An element that found no text or no manager in Awake was never listed.
    if (!registered_) return;
    if (I18nManager* m = Manager()) m->DelElement(this);
}

}  // namespace gearvane
