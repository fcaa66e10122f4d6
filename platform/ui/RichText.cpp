/*
 * Splits text with b, color and size tags into runs of a single style. A stack holds the open
 * styles with the base style at the bottom: an opening tag pushes a changed copy of the top, and
 * the matching closing tag pops it. Text gathers in a buffer that is flushed as a run before the
 * stack changes. Tags that can't be understood stay in the text as typed.
 */
#include "platform/ui/RichText.h"

#include <cctype>
#include <cstdlib>

namespace ui {

namespace {

// Leaves out untouched when it returns false. Names match in lower case only.
bool ParseColor(const std::string& v, engine::Color& out) {
    static const std::pair<const char*, unsigned> named[] = {
        {"white", 0xffffff}, {"black", 0x000000}, {"red", 0xff0000}, {"green", 0x008000}, {"blue", 0x0000ff},
        {"yellow", 0xffff00}, {"orange", 0xffa500}, {"grey", 0x808080}, {"gray", 0x808080}};
    for (auto& [n, rgb] : named)
        if (v == n) { out = engine::Color::FromHex(rgb); return true; }
    if (v.size() != 7 && v.size() != 9) return false;
    if (v[0] != '#') return false;
    // The digits are checked here because strtoul would accept a sign or stop quietly at a bad
    // character.
    for (size_t i = 1; i < v.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(v[i]))) return false;
    unsigned long x = std::strtoul(v.c_str() + 1, nullptr, 16);
    // Nine characters carry alpha in the lowest byte: #ff000080 splits into ff0000 and 128 / 255,
    // about 0.5.
    if (v.size() == 7) out = engine::Color::FromHex(static_cast<unsigned>(x));
    else out = engine::Color::FromHex(static_cast<unsigned>(x >> 8), (x & 255) / 255.0f);
    return true;
}

struct Style {
    engine::Color color;
    float size;
    bool bold;
    std::string tag;
};

}  // namespace

std::vector<TextRun> ParseRichText(const std::string& text, engine::Color baseColor, float baseSize, bool baseBold) {
    std::vector<Style> stack{{baseColor, baseSize, baseBold, ""}};
    std::vector<TextRun> runs;
    std::string cur;
    // Must run before the stack changes, since it takes the style from the top. Equal neighbours
    // are merged, so "a<b></b>c" gives one run, "ac".
    auto flush = [&] {
        if (cur.empty()) return;
        const Style& s = stack.back();
        if (!runs.empty() && runs.back().color == s.color && runs.back().size == s.size && runs.back().bold == s.bold)
            runs.back().text += cur;
        else
            runs.push_back({cur, s.color, s.size, s.bold});
        cur.clear();
    };
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            size_t close = text.find('>', i);
            if (close != std::string::npos) {
                std::string tag = text.substr(i + 1, close - i - 1);
                bool handled = false;
                if (!tag.empty() && tag[0] == '/') {
                    std::string name = tag.substr(1);
                    // Just the innermost tag can be closed: in "<b><size=20>x</b>" the </b> stays
                    // as text. The size check protects the base style, whose empty tag would match
                    // "</>".
                    if (stack.size() > 1 && stack.back().tag == name) {
                        flush();
                        stack.pop_back();
                        handled = true;
                    }
                } else {
                    Style s = stack.back();
                    std::string name = tag, value;
                    if (auto eq = tag.find('='); eq != std::string::npos) {
                        name = tag.substr(0, eq);
                        value = tag.substr(eq + 1);
                        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
                    }
                    if (name == "b" && value.empty()) { s.bold = true; handled = true; }
                    else if (name == "color" && ParseColor(value, s.color)) handled = true;
                    else if (name == "size" && !value.empty()) {
                        char* end = nullptr;
                        float v = std::strtof(value.c_str(), &end);
                        // The whole value must be a positive number, so "20px" is refused.
                        if (end && *end == '\0' && v > 0) { s.size = v; handled = true; }
                    }
                    if (handled) {
                        flush();
                        s.tag = name;
                        stack.push_back(s);
                    }
                }
                if (handled) { i = close + 1; continue; }
            }
        }
        // After a refused tag just the '<' is copied, and scanning resumes right behind it. In
        // "<<b>x" the second '<' therefore still opens a bold tag.
        cur += text[i++];
    }
    flush();
    return runs;
}

std::string StripRichText(const std::string& text) {
    std::string out;
    // Runs the same parser with a dummy style, so both functions agree on what counts as a tag.
    for (auto& r : ParseRichText(text, {}, 1, false)) out += r.text;
    return out;
}

}  // namespace ui
