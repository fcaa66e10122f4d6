// LevelLabel: a text that reads the level the player is on ("LEVEL 7"), translated.  The
// key's text carries "{0}" where the number goes; it is rewritten each time the label is
// shown and whenever the language changes.
#pragma once

#include <string>

#include "game/flow/QVBehaviour.h"

namespace ui {
class Text;
}

namespace douse {

class LevelLabel : public QVBehaviour {
public:
    // The translation key; its text holds "{0}" for the level number.
    std::string _key = "LEVEL_NUMBER";
    // The text written; the object's own text when left empty.
    engine::Handle<ui::Text> _text;

    void Refresh();
    // The key's translation with "{0}" replaced by `level` (appended when it has none).
    static std::string Format(const std::string& pattern, int level);

protected:
    void Start() override;
    void OnEnable() override;
};

}  // namespace douse
