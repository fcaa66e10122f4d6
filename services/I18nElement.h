// I18nElement: keeps a text of the interface translated.  The text it shows when it is
// created is its key; it registers with the localisation manager, which rewrites it on
// every change of language.
#pragma once

#include <string>

#include "platform/engine/Object.h"
#include "services/BaseManager.h"

namespace ui {
class Text;
}

namespace gearvane {

class I18nElement : public BaseManager {
public:
    const std::string& key() const { return _key; }
    // Shows another key (for texts whose content changes with the game's state).
    void SetKey(std::string key);
    void UpdateText();
    // True when the text carries rich-text tags.
    bool usingRichText = false;

protected:
    void Awake() override;
    void OnDestroyNotQuitting() override;

private:
    std::string _key;
    engine::Handle<ui::Text> _text;
    bool registered_ = false;
};

// Binds the localisation components (the game's content carries I18nElement); call once.
void RegisterI18nComponents();

}  // namespace gearvane
