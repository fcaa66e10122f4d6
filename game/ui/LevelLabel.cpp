/*
 * Builds the label's text from a translated pattern and the stored level. Start, each enable and
 * each language change all end in Refresh, which does nothing until both a text component and the
 * data manager can be found.
 */
#include "game/ui/LevelLabel.h"

#include "game/flow/DataManager.h"
#include "platform/ui/Graphic.h"
#include "services/I18nManager.h"
#include "services/QVManager.h"

namespace douse {

namespace {
gearvane::I18nManager* Translations() {
    gearvane::QVManager* m = gearvane::QVManager::instance.get();
    return m ? m->i18nManager.get() : nullptr;
}
}  // namespace

std::string LevelLabel::Format(const std::string& pattern, int level) {
    std::string text = pattern;
    const std::string number = std::to_string(level);
    // The first "{0}" is replaced, and no other: "LEVEL {0}" with 7 gives "LEVEL 7", and a bare
    // "LEVEL" ends up the same.
    if (size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, number);
    else text += " " + number;
    return text;
}

void LevelLabel::Start() {
    QVBehaviour::Start();
    if (!_text) _text = GetComponent<ui::Text>();
    // The label is not an I18nElement (its text is built, not keyed), so it follows the
    // language on its own.
    if (gearvane::I18nManager* t = Translations()) t->onChange.AddListener([this] { Refresh(); }, this);
    Refresh();
}

void LevelLabel::OnEnable() { Refresh(); }

void LevelLabel::Refresh() {
    // OnEnable also leads here, so the lookup does not rely on Start having run.
    if (!_text) _text = GetComponent<ui::Text>();
    DataManager* data = dataManager();
    if (!_text || !data) return;
    gearvane::I18nManager* t = Translations();
    _text->SetText(Format(t ? t->GetString(_key, &gameObject()) : std::string("LEVEL {0}"), data->GetLevel()));
}

}  // namespace douse
