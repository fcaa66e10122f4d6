// Font: a TrueType face (stb_truetype) rasterised on demand into one glyph atlas,
// per whole pixel size.  The atlas keeps no pixels: the backend uploads each new glyph
// as its own rectangle, and a new context has every placed glyph rasterised again.  DejaVu Sans and DejaVu Sans Bold are the defaults.  A font
// that cannot be read is one error line; its glyphs then draw as hollow boxes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/Texture.h"

namespace render {

struct Glyph {
    float advance = 0;          // pixels to the next pen position
    float x0 = 0, y0 = 0;       // quad offsets from the pen on the baseline, y up
    float x1 = 0, y1 = 0;
    float u0 = 0, v0 = 0;       // atlas UVs of the quad's bottom-left and top-right
    float u1 = 0, v1 = 0;
    bool visible = false;       // false for spaces and missing glyphs
};

class Font {
public:
    // "DejaVuSans", "DejaVuSans-Bold", a resource path under Fonts/, or a file path.
    static std::shared_ptr<Font> Load(const std::string& nameOrPath);
    static std::shared_ptr<Font> Default(bool bold = false);
    ~Font();

    const std::string& name() const { return name_; }
    bool valid() const { return info_ != nullptr; }

    float Ascent(float pixelSize) const;     // above the baseline, positive
    float Descent(float pixelSize) const;    // below the baseline, positive
    float LineHeight(float pixelSize) const; // baseline to baseline
    float Kerning(uint32_t a, uint32_t b, float pixelSize) const;
    // Width of one line of UTF-8 text (newlines are not handled here).
    float Measure(std::string_view utf8, float pixelSize) const;
    // A glyph at a whole pixel size; rasterised into the atlas on first use.
    const Glyph& GetGlyph(uint32_t codepoint, float pixelSize);
    // The atlas (R8: coverage); valid after GetGlyph.
    const std::shared_ptr<Texture>& atlas() const { return atlas_; }

    static constexpr int kAtlasSize = 1024;

private:
    Font() = default;
    struct Info;
    std::string name_;
    std::shared_ptr<Info> info_;  // shared with the atlas, which rasterises from it
    std::shared_ptr<Texture> atlas_;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    int shelfX_ = 1, shelfY_ = 1, shelfH_ = 0;
    bool full_ = false;
};

using FontRef = std::shared_ptr<Font>;

// Decodes one code point and advances `i`; malformed bytes read as U+FFFD.
uint32_t NextCodepoint(std::string_view s, size_t& i);

}  // namespace render
