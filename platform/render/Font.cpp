#include "platform/render/Font.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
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

struct Font::Info {
    stbtt_fontinfo font;
    int ascent = 0, descent = 0, lineGap = 0;
};

Font::~Font() = default;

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

fs::path FindFontFile(const std::string& nameOrPath) {
    fs::path direct(nameOrPath);
    if (direct.has_extension() && fs::exists(direct)) return direct;
    if (fs::path r = engine::Resources::Locate("Fonts/" + nameOrPath, {".ttf"}); !r.empty()) return r;
    if (fs::path r = engine::Resources::Locate(nameOrPath, {".ttf"}); !r.empty()) return r;
    fs::path system = fs::path("/usr/share/fonts/truetype/dejavu") / (nameOrPath + ".ttf");
    if (fs::exists(system)) return system;
    return {};
}

std::map<std::string, std::weak_ptr<Font>>& Cache() {
    static std::map<std::string, std::weak_ptr<Font>> cache;
    return cache;
}

}  // namespace

std::shared_ptr<Font> Font::Load(const std::string& nameOrPath) {
    if (auto it = Cache().find(nameOrPath); it != Cache().end())
        if (auto f = it->second.lock()) return f;
    std::shared_ptr<Font> f(new Font());
    f->name_ = nameOrPath;
    f->atlas_ = std::make_shared<Texture>(kAtlasSize, kAtlasSize, Texture::Format::R8);
    f->atlas_->filter = Texture::Filter::Point;
    fs::path file = FindFontFile(nameOrPath);
    if (!file.empty()) {
        // One sized read rather than a byte at a time.
        std::ifstream in(file, std::ios::binary | std::ios::ate);
        std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
        if (size > 0) {
            f->data_.resize(static_cast<size_t>(size));
            in.seekg(0);
            if (!in.read(reinterpret_cast<char*>(f->data_.data()), size)) f->data_.clear();
        }
    }
    auto info = std::make_unique<Info>();
    if (!f->data_.empty() && stbtt_InitFont(&info->font, f->data_.data(), stbtt_GetFontOffsetForIndex(f->data_.data(), 0))) {
        stbtt_GetFontVMetrics(&info->font, &info->ascent, &info->descent, &info->lineGap);
        f->info_ = std::move(info);
    } else {
        engine::Log::Error("[render] cannot load font \"" + nameOrPath + "\"" +
                           (file.empty() ? std::string(" (no such file)") : " (" + file.string() + " is not a TrueType font)") +
                           "; text shows as boxes");
    }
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
        if (prev) w += Kerning(prev, cp, static_cast<float>(size));
        w += adv * scale;
        prev = cp;
    }
    return w;
}

const Glyph& Font::GetGlyph(uint32_t cp, float pixelSize) {
    int size = std::max(1, static_cast<int>(std::lround(pixelSize)));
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
        if (shelfX_ + w + 1 > kAtlasSize) {
            shelfX_ = 1;
            shelfY_ += shelfH_ + 1;
            shelfH_ = 0;
        }
        if (shelfY_ + h + 1 > kAtlasSize || w + 2 > kAtlasSize) {
            full_ = true;
            engine::Log::Warning("[render] glyph atlas of font \"" + name_ + "\" is full; some glyphs are not drawn");
        } else {
            auto& px = atlas_->mutablePixels();
            // The atlas keeps rows top-down as stb writes them; UVs below account for it.
            stbtt_MakeCodepointBitmap(&info_->font, &px[static_cast<size_t>(shelfY_) * kAtlasSize + shelfX_], w, h,
                                      kAtlasSize, scale, scale, static_cast<int>(cp));
            float inv = 1.0f / kAtlasSize;
            g.x0 = static_cast<float>(ix0);
            g.x1 = static_cast<float>(ix1);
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
