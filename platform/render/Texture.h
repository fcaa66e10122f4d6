// Texture, Image and Sprite: pixels kept on the CPU (so headless runs and a lost GL
// context lose nothing) and uploaded by the backend when first drawn.  A texture read
// from a file knows only its size until its pixels are asked for (headless runs never
// decode it), and the backend drops its CPU copy once uploaded; it is read again from
// the file when asked for.  A texture drawn in regions (a glyph atlas) keeps no pixels
// at all: its owner writes the rectangles the backend has not got yet, or all of them
// for a new context.  Rows are stored bottom row first, so UV (0, 0) is the
// bottom-left corner of the picture.
// A texture that cannot be loaded is one error line and a magenta checkerboard.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Template.h"
#include "platform/render/GpuResource.h"
#include "platform/render/Rect.h"

namespace render {

// RGBA8 pixels, bottom row first.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    engine::Color GetPixel(int x, int y) const;
    // Writes a PNG (top row first, as image files are).  False on failure, with an error line.
    bool SavePng(const std::string& file) const;
    static Image LoadPng(const std::string& file);  // empty image on failure (no log)
    static Image DecodePng(const unsigned char* bytes, size_t size);  // the same from memory
};

class Texture {
public:
    enum class Format { RGBA8, R8 };
    enum class Filter { Linear, Point };
    // Receives one rectangle of pixels (rows as the texture keeps them, `w` bytes or
    // texels apart) at texel (x, y).
    using RegionWriter = std::function<void(int x, int y, int w, int h, const uint8_t* pixels)>;
    // Writes the rectangles changed since it last ran, or every one when `all` is set.
    using RegionSource = std::function<void(bool all, const RegionWriter& write)>;

    Texture() = default;
    Texture(int width, int height, Format format = Format::RGBA8);
    // sourceFile: the PNG the image was read from, so the CPU copy may be dropped.
    static std::shared_ptr<Texture> FromImage(const Image& image, std::string sourceFile = "");
    // A picture of this size in a PNG, decoded when its pixels are first asked for.
    static std::shared_ptr<Texture> FromFile(int width, int height, std::string sourceFile);
    // A texture without pixels whose owner writes it in rectangles; blank until written.
    // Call MarkChanged() when the source has new rectangles.
    static std::shared_ptr<Texture> FromRegions(int width, int height, Format format, RegionSource source);

    int width() const { return width_; }
    int height() const { return height_; }
    Format format() const { return format_; }
    // Reads the file again when the CPU copy was dropped; empty for a texture drawn in regions.
    const std::vector<uint8_t>& pixels() const;
    // An edited texture no longer matches its file, so it keeps its pixels from now on.
    std::vector<uint8_t>& mutablePixels();
    // Drops the CPU copy of a texture read from a file (the GPU holds it); false when the
    // texture has no file to read it back from.
    bool ReleasePixels() const;
    bool pixelsReleased() const { return released_; }
    bool drawnInRegions() const { return static_cast<bool>(regions_); }
    // Hands the rectangles to `write` (see RegionSource); nothing for other textures.
    void WriteRegions(bool all, const RegionWriter& write) const;
    void MarkChanged() { ++version_; }
    uint64_t version() const { return version_; }
    bool isPlaceholder() const { return placeholder_; }
    const std::string& name() const { return name_; }

    Filter filter = Filter::Linear;
    bool repeat = false;

    // Backend data; not for game code.
    mutable GpuSlot gpu;

private:
    friend std::shared_ptr<const Texture> PlaceholderTexture();
    friend std::shared_ptr<const Texture> LoadTexture(const std::string& path);
    int width_ = 0, height_ = 0;
    Format format_ = Format::RGBA8;
    mutable std::vector<uint8_t> pixels_;
    mutable bool released_ = false;
    mutable bool undecoded_ = false;  // read from a file that has not been decoded yet
    std::string sourceFile_;  // the PNG the pixels came from, while they match it
    RegionSource regions_;
    uint64_t version_ = 1;
    bool placeholder_ = false;
    std::string name_;
};

using TextureRef = std::shared_ptr<const Texture>;

// A shared 1x1 white texture and the magenta/black checkerboard placeholder.
TextureRef WhiteTexture();
TextureRef PlaceholderTexture();
// A PNG by resource path ("Sprites/Icons/Fish" finds Src/Resources/Sprites/Icons/Fish.png),
// cached; the placeholder (and one error line) when missing or unreadable.
TextureRef LoadTexture(const std::string& path);

// A region of a texture drawn as a picture; in the world it measures rect / pixelsPerUnit.
struct Sprite {
    std::string name;
    TextureRef texture;
    Rect rect;                               // pixels in the texture, bottom-left origin
    engine::Vector2 pivot{0.5f, 0.5f};       // 0..1 within the rect
    float pixelsPerUnit = 100.0f;
    engine::Vector4 border;                  // 9-slice borders in pixels: left, bottom, right, top
    Rect uv() const;                         // rect in texture UVs
    static std::shared_ptr<const Sprite> FromTexture(TextureRef texture, std::string name = "");
};
using SpriteRef = std::shared_ptr<const Sprite>;

// A whole PNG as a sprite by resource path; a placeholder sprite when missing.
SpriteRef LoadSprite(const std::string& path);
SpriteRef PlaceholderSprite();

// Registers the texture and sprite kinds with engine::Resources (so template fields of
// type TextureRef / SpriteRef load by path).  Called by RegisterComponents().
void RegisterResourceLoaders();

}  // namespace render

namespace engine {
// Template fields of these kinds load by path; a missing file is a content error and the
// field gets the placeholder, so the mistake shows on screen.
template <>
struct FieldCodec<render::TextureRef> {
    static Applier<render::TextureRef> Decode(const Json& j, LoadContext& ctx);
};
template <>
struct FieldCodec<render::SpriteRef> {
    static Applier<render::SpriteRef> Decode(const Json& j, LoadContext& ctx);
};
}  // namespace engine
