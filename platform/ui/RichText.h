// Rich text: a string with <color=#rrggbb(aa)>, <color=name>, <size=n> and <b> tags
// split into runs of plain text with their style.  Unknown or unmatched tags are
// kept as literal text, as the player would see them typed.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace ui {

struct TextRun {
    std::string text;
    engine::Color color;
    float size = 0;
    bool bold = false;
};

// Runs of `text` starting from the base style.
std::vector<TextRun> ParseRichText(const std::string& text, engine::Color baseColor, float baseSize, bool baseBold);
// The text without its tags.
std::string StripRichText(const std::string& text);

}  // namespace ui
