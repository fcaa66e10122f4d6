/*
 * Turns a font name into a TrueType face and hands out glyph metrics and atlas positions for text
 * drawing. Load finds the file, maps it through Info and creates an atlas texture that holds a
 * callback instead of pixels. GetGlyph measures a glyph, reserves a rectangle in the atlas and
 * marks the texture changed. The pixels are produced later, when the renderer binds the atlas and
 * the callback reaches WriteGlyphs. Without a readable face the same methods return fixed
 * proportions of the pixel size, so layout still works.
 */
#include "platform/render/Font.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>

#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace render {

namespace fs = std::filesystem;

// Holds the face and the bytes it reads. The font structure keeps pointing into data, so those
// bytes must stay in place as long as this object lives, and a copy of the object would unmap the
// same memory twice.
struct Font::Info {
    // A glyph's place in the atlas, kept so it can be rasterised again.
    struct Placed {
        uint32_t codepoint;
        float scale;
        int x, y, w, h;
    };
    // The font file, mapped: stb reads it in place and touches only the tables and glyphs
    // in use, so the rest of the file never becomes resident.  Read into `copy` where
    // mapping fails.
    const uint8_t* data = nullptr;
    size_t size = 0;
    bool mapped = false;
    std::vector<uint8_t> copy;
    stbtt_fontinfo font;
    int ascent = 0, descent = 0, lineGap = 0;
    std::vector<Placed> placed;
    size_t written = 0;  // placed glyphs handed to the backend so far

    void WriteGlyphs(bool all, const Texture::RegionWriter& write) {
        std::vector<uint8_t> bitmap;
        // With all set, the list is replayed from the start, which a new, blank texture needs.
        // Otherwise the loop begins at written: with 40 glyphs placed and 38 written, just the
        // last two are rasterised.
        for (size_t i = all ? 0 : written; i < placed.size(); ++i) {
            const Placed& p = placed[i];
            // stb's rows run top-down, as the atlas keeps them; the UVs account for it.
            bitmap.assign(static_cast<size_t>(p.w) * p.h, 0);
            stbtt_MakeCodepointBitmap(&font, bitmap.data(), p.w, p.h, p.w, p.scale, p.scale,
                                      static_cast<int>(p.codepoint));
            write(p.x, p.y, p.w, p.h, bitmap.data());
        }
        written = placed.size();
    }

    bool Open(const fs::path& file) {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        struct stat st {};
        // A mapping of length zero is refused by the system, so an empty file skips both ways of
        // reading and Open returns false.
        if (::fstat(fd, &st) == 0 && st.st_size > 0) {
            void* p = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (p != MAP_FAILED) {
                data = static_cast<const uint8_t*>(p);
                size = static_cast<size_t>(st.st_size);
                mapped = true;
            } else {
                // One sized read rather than a byte at a time.
                copy.resize(static_cast<size_t>(st.st_size));
                // A short read counts as failure: data stays null, so a partly read font is never
                // parsed.
                if (::pread(fd, copy.data(), copy.size(), 0) == static_cast<ssize_t>(copy.size())) {
                    data = copy.data();
                    size = copy.size();
                } else {
                    copy.clear();
                }
            }
        }
        ::close(fd);
        return data != nullptr;
    }

    ~Info() {
        if (mapped) ::munmap(const_cast<uint8_t*>(data), size);
    }
};

Font::~Font() = default;

// Requires i < s.size(). For the bytes C3 A9, extra is 1 and the mask 0x1F keeps 3 from the first
// byte; shifting by 6 and adding 0x29 gives 0xE9. When a continuation byte is missing, the
// offending byte is not consumed, so decoding resumes on it and an ASCII letter after a broken
// sequence survives.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

namespace {

// The first match wins: an existing path with an extension, then a resource under Fonts/, then the
// plain resource name, then the system's DejaVu directory. An empty path means nothing was found.
fs::path FindFontFile(const std::string& nameOrPath) {
    fs::path direct(nameOrPath);
    if (direct.has_extension() && fs::exists(direct)) return direct;
    if (fs::path r = engine::Resources::Locate("Fonts/" + nameOrPath, {".ttf"}); !r.empty()) return r;
    if (fs::path r = engine::Resources::Locate(nameOrPath, {".ttf"}); !r.empty()) return r;
    fs::path system = fs::path("/usr/share/fonts/truetype/dejavu") / (nameOrPath + ".ttf");
    if (fs::exists(system)) return system;
    return {};
}

// Weak references let a font be freed once its last user drops it. An expired entry stays in the
// map until Load replaces it.
std::map<std::string, std::weak_ptr<Font>>& Cache() {
    static std::map<std::string, std::weak_ptr<Font>> cache;
    return cache;
}

}  // namespace

std::shared_ptr<Font> Font::Load(const std::string& nameOrPath) {
    // A font that failed to load is cached too, so its error line is not repeated while someone
    // still holds it.
    if (auto it = Cache().find(nameOrPath); it != Cache().end())
        if (auto f = it->second.lock()) return f;
    std::shared_ptr<Font> f(new Font());
    f->name_ = nameOrPath;
    auto info = std::make_shared<Info>();
    fs::path file = FindFontFile(nameOrPath);
    const bool read = !file.empty() && info->Open(file);
    if (read && stbtt_InitFont(&info->font, info->data, stbtt_GetFontOffsetForIndex(info->data, 0))) {
        stbtt_GetFontVMetrics(&info->font, &info->ascent, &info->descent, &info->lineGap);
        // This must come before the atlas is created below, because the atlas callback copies
        // info_ at that moment. After a failed load it copies null and writes nothing.
        f->info_ = std::move(info);
    } else {
        engine::Log::Error("[render] cannot load font \"" + nameOrPath + "\"" +
                           (file.empty() ? std::string(" (no such file)") : " (" + file.string() + " is not a TrueType font)") +
                           "; text shows as boxes");
    }
    // The atlas may outlive the font in a canvas still to be drawn, so it shares the face.
    f->atlas_ = Texture::FromRegions(kAtlasSize, kAtlasSize, Texture::Format::R8,
                                     [info = f->info_](bool all, const Texture::RegionWriter& write) {
                                         if (info) info->WriteGlyphs(all, write);
                                     });
    f->atlas_->filter = Texture::Filter::Point;
    Cache()[nameOrPath] = f;
    return f;
}

std::shared_ptr<Font> Font::Default(bool bold) {
    // Kept alive for the process: every text uses one of these two.
    static std::shared_ptr<Font> regular, boldFace;
    auto& slot = bold ? boldFace : regular;
    if (!slot) slot = Load(bold ? "DejaVuSans-Bold" : "DejaVuSans");
    return slot;
}

// The face stores its metrics in font units, and the scale makes ascent minus descent equal px.
// With ascent 1500, descent -500 and px 20, the scale is 0.01, so Ascent gives 15 and Descent
// gives 5 after its sign change. A line gap of 100 makes LineHeight 21.
float Font::Ascent(float px) const {
    if (!info_) return px * 0.8f;
    return info_->ascent * stbtt_ScaleForPixelHeight(&info_->font, px);
}
float Font::Descent(float px) const {
    if (!info_) return px * 0.2f;
    return -info_->descent * stbtt_ScaleForPixelHeight(&info_->font, px);
}
float Font::LineHeight(float px) const {
    if (!info_) return px * 1.2f;
    return (info_->ascent - info_->descent + info_->lineGap) * stbtt_ScaleForPixelHeight(&info_->font, px);
}
float Font::Kerning(uint32_t a, uint32_t b, float px) const {
    if (!info_) return 0;
    return stbtt_GetCodepointKernAdvance(&info_->font, static_cast<int>(a), static_cast<int>(b)) *
           stbtt_ScaleForPixelHeight(&info_->font, px);
}

float Font::Measure(std::string_view s, float px) const {
    float w = 0;
    uint32_t prev = 0;
    // Rounded to a whole pixel size exactly as GetGlyph does, so the measured width agrees with
    // the advances of the glyphs drawn.
    int size = std::max(1, static_cast<int>(std::lround(px)));
    for (size_t i = 0; i < s.size();) {
        uint32_t cp = NextCodepoint(s, i);
        if (!info_) {
            w += size * 0.6f;
            continue;
        }
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&info_->font, static_cast<int>(cp), &adv, &lsb);
        float scale = stbtt_ScaleForPixelHeight(&info_->font, static_cast<float>(size));
        // Kerning belongs to a pair, so it is skipped for the first character, where prev is still
        // 0.
        if (prev) w += Kerning(prev, cp, static_cast<float>(size));
        w += adv * scale;
        prev = cp;
    }
    return w;
}

// The returned reference points into glyphs_ and stays valid when later glyphs are added, since an
// unordered_map does not move its elements.
const Glyph& Font::GetGlyph(uint32_t cp, float pixelSize) {
    int size = std::max(1, static_cast<int>(std::lround(pixelSize)));
    // Size and code point share one key: 'A' at 20 pixels is 20 in the upper half and 0x41 in the
    // lower. Sizes 19.6 and 20.3 both round to 20 and share an entry.
    uint64_t key = (static_cast<uint64_t>(size) << 32) | cp;
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    Glyph g;
    if (!info_) {
        // Placeholder: the caller draws a hollow box of this size.
        g.advance = size * 0.6f;
        g.x0 = size * 0.05f;
        g.x1 = size * 0.55f;
        g.y1 = size * 0.7f;
        return glyphs_[key] = g;
    }
    float scale = stbtt_ScaleForPixelHeight(&info_->font, static_cast<float>(size));
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&info_->font, static_cast<int>(cp), &adv, &lsb);
    g.advance = adv * scale;
    int ix0, iy0, ix1, iy1;
    stbtt_GetCodepointBitmapBox(&info_->font, static_cast<int>(cp), scale, scale, &ix0, &iy0, &ix1, &iy1);
    int w = ix1 - ix0, h = iy1 - iy0;
    if (w > 0 && h > 0 && !full_) {
        // Glyphs fill shelves from left to right with a one-pixel gap. At shelfX_ 1015 a glyph 10
        // wide would need 1026, so a new shelf starts below the tallest glyph of the old one.
        if (shelfX_ + w + 1 > kAtlasSize) {
            shelfX_ = 1;
            shelfY_ += shelfH_ + 1;
            shelfH_ = 0;
        }
        if (shelfY_ + h + 1 > kAtlasSize || w + 2 > kAtlasSize) {
            // From here on no new glyph is placed, not even a small one. Such glyphs are still
            // cached with their advance, so spacing holds while visible stays false.
            full_ = true;
            engine::Log::Warning("[render] glyph atlas of font \"" + name_ + "\" is full; some glyphs are not drawn");
        } else {
            // Rasterised when the backend next uploads the atlas.
            info_->placed.push_back({cp, scale, shelfX_, shelfY_, w, h});
            atlas_->MarkChanged();
            float inv = 1.0f / kAtlasSize;
            g.x0 = static_cast<float>(ix0);
            g.x1 = static_cast<float>(ix1);
            // The bitmap box has y pointing down and the quad has y pointing up, so the edges swap
            // and change sign: a box from -14 to 3 becomes y0 = -3 and y1 = 14.
            g.y0 = static_cast<float>(-iy1);
            g.y1 = static_cast<float>(-iy0);
            g.u0 = shelfX_ * inv;
            g.u1 = (shelfX_ + w) * inv;
            g.v0 = (shelfY_ + h) * inv;  // bottom of the glyph
            g.v1 = shelfY_ * inv;        // top of the glyph
            g.visible = true;
            shelfX_ += w + 1;
            shelfH_ = std::max(shelfH_, h);
        }
    }
    return glyphs_[key] = g;
}

}  // namespace render
