/*
 * Carries pictures from PNG files into CPU memory and textures, turning the rows over on the way
 * because files start at the top and memory at the bottom. Loading by path checks only a file's
 * header and chunk layout and makes a texture that knows its size; pixels() decodes it at first
 * use, and after ReleasePixels() it reads the file again. That state sits in mutable flags because
 * the decoding happens inside const calls. Sprites and template fields go through the same
 * engine::Resources loaders, which have to be registered before the first load, and a failed load
 * by path ends in the shared placeholder.
 */
#include "platform/render/Texture.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <string_view>
#include <typeindex>

#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"

// stb stays private to this file, so no other module's copy can clash with it.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
// No texture of the game comes near this; a file that claims more is refused before
// its pixels are allocated.
#define STBI_MAX_DIMENSIONS 8192
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace render {

using engine::Color;

// Counts y from the bottom row. In an image 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 =
// 36. Coordinates outside the image read as clear, which covers every coordinate of an empty one.
Color Image::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color::clear();
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

bool Image::SavePng(const std::string& file) const {
    if (width <= 0 || height <= 0) {
        engine::Log::Error("[render] cannot write " + file + ": the image is empty");
        return false;
    }
    // Files run top row first.
    const uint8_t* last = rgba.data() + static_cast<size_t>(height - 1) * width * 4;
    // The negative stride makes stb step back through memory from the top row. For a 4x3 image
    // `last` is at byte 32 and the stride is -16, so rows are written from bytes 32, 16 and 0.
    if (!stbi_write_png(file.c_str(), width, height, 4, last, -width * 4)) {
        engine::Log::Error("[render] cannot write " + file);
        return false;
    }
    return true;
}

namespace {
// A file's pixels take four bytes each here, and stb holds two or three copies while it
// decodes: a few kilobytes of PNG can claim gigabytes.  No texture of the game comes
// near this many pixels, nor does a screenshot.
constexpr long long kMaxPixels = 4096LL * 4096;

// Multiplies in 64 bits, since two large int sides could overflow. 8192x2048 is exactly the limit
// and passes; 8192x2049 does not.
bool FitsTheLimit(int width, int height) {
    if (static_cast<long long>(width) * height <= kMaxPixels) return true;
    // Puts the reason where stbi_failure_reason() finds it, so ReadPngSize can quote it like one
    // of stb's own.
    stbi__err("image too large", "");
    return false;
}

// Takes stb's rows (top first) into an Image (bottom first) and frees them.
Image FromStbPixels(Image img, unsigned char* data) {
    // A failed decode may already have filled in the size from the header, so a fresh image is
    // returned instead of `img`.
    if (!data) return Image{};
    size_t row = static_cast<size_t>(img.width) * 4;
    img.rgba.resize(row * img.height);
    // Of three rows, row 0 here comes from file row 2, row 1 from row 1 and row 2 from row 0.
    for (int y = 0; y < img.height; ++y)
        std::memcpy(&img.rgba[y * row], data + (img.height - 1 - y) * row, row);
    stbi_image_free(data);
    return img;
}
}  // namespace

Image Image::LoadPng(const std::string& file) {
    Image img;
    int n = 0;
    // The limit has to be checked before stbi_load, which allocates the whole picture. An
    // unreadable header passes this line, then fails in stbi_load and comes back as null.
    if (stbi_info(file.c_str(), &img.width, &img.height, &n) && !FitsTheLimit(img.width, img.height)) return Image{};
    // The final 4 asks for four channels whatever the file holds, which the row size in
    // FromStbPixels depends on; `n` still reports the file's own count.
    unsigned char* data = stbi_load(file.c_str(), &img.width, &img.height, &n, 4);
    return FromStbPixels(img, data);
}

Image Image::DecodePng(const unsigned char* bytes, size_t size) {
    Image img;
    int n = 0;
    // stb takes the length as an int, so a larger buffer would not survive the cast below.
    if (size > static_cast<size_t>(INT32_MAX)) return Image{};
    const int length = static_cast<int>(size);
    if (stbi_info_from_memory(bytes, length, &img.width, &img.height, &n) && !FitsTheLimit(img.width, img.height))
        return Image{};
    unsigned char* data = stbi_load_from_memory(bytes, length, &img.width, &img.height, &n, 4);
    return FromStbPixels(img, data);
}


// Starts with every byte zero, which is transparent black in RGBA8. A 3x2 texture takes 24 bytes
// in RGBA8 and 6 in R8. The sides must not be negative, as the cast to size_t would make them
// huge.
Texture::Texture(int width, int height, Format format) : width_(width), height_(height), format_(format) {
    pixels_.assign(static_cast<size_t>(width) * height * (format == Format::RGBA8 ? 4 : 1), 0);
}

// Copies the pixels and keeps the default RGBA8 format. Passing a sourceFile makes the copy
// droppable, so that file must hold this same picture at this same size.
std::shared_ptr<Texture> Texture::FromImage(const Image& image, std::string sourceFile) {
    auto t = std::make_shared<Texture>();
    t->width_ = image.width;
    t->height_ = image.height;
    t->pixels_ = image.rgba;
    t->sourceFile_ = std::move(sourceFile);
    return t;
}

// Starts out released, so the first pixels() call goes to the file. The size given must be the
// file's own, because pixels() rejects a decoded image that differs from it.
std::shared_ptr<Texture> Texture::FromFile(int width, int height, std::string sourceFile) {
    auto t = std::make_shared<Texture>();
    t->width_ = width;
    t->height_ = height;
    t->sourceFile_ = std::move(sourceFile);
    t->released_ = true;
    t->undecoded_ = true;
    return t;
}

std::shared_ptr<Texture> Texture::FromRegions(int width, int height, Format format, RegionSource source) {
    auto t = std::make_shared<Texture>();
    t->width_ = width;
    t->height_ = height;
    t->format_ = format;
    t->regions_ = std::move(source);
    return t;
}

void Texture::WriteRegions(bool all, const RegionWriter& write) const {
    if (regions_) regions_(all, write);
}

const std::vector<uint8_t>& Texture::pixels() const {
    if (released_) {
        // Cleared before the load, so a file that fails is reported once and not at every call
        // while the substitute pixels are kept.
        released_ = false;
        Image img = Image::LoadPng(sourceFile_);
        // Callers may already have used the recorded size, so a file replaced by one of another
        // size is not accepted. A failed load comes back as 0x0 and fails the same test.
        if (img.width == width_ && img.height == height_ && format_ == Format::RGBA8) {
            pixels_ = std::move(img.rgba);
        } else if (undecoded_) {
            // Whole in its chunks yet not decodable: the placeholder's pattern at this size,
            // so the mistake shows on screen.
            const char* why = stbi_failure_reason();
            engine::Log::Error("[render] " + sourceFile_ + ": expected a readable PNG (" +
                               (why && *why ? why : "bad image data") + "); drawn as a checkerboard");
            // A quarter of the longer side: 100x40 gives cells of 25, four across and two up, the
            // upper row cut short. For sides below 4 the division gives 0, and the outer max keeps
            // the cell at 1 so the loop never divides by zero.
            const int cell = std::max(1, std::max(width_, height_) / 4);
            pixels_.resize(static_cast<size_t>(width_) * height_ * 4);
            for (int y = 0; y < height_; ++y)
                for (int x = 0; x < width_; ++x) {
                    const uint8_t on = ((x / cell) + (y / cell)) % 2 == 0 ? 255 : 0;
                    uint8_t* q = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
                    q[0] = q[2] = on;
                    q[1] = 0;
                    q[3] = 255;
                }
        } else {
            // The file changed or went: a blank picture of the right size rather than a crash.
            engine::Log::Error("[render] " + sourceFile_ + " cannot be read again; the texture is blank");
            pixels_.assign(static_cast<size_t>(width_) * height_ * (format_ == Format::RGBA8 ? 4 : 1), 0);
        }
        // From here on a failed read means the file changed after it was first tried, which gets
        // the blank picture and not the checkerboard.
        undecoded_ = false;
    }
    return pixels_;
}

// The order matters: pixels() has to fetch any undecoded or dropped pixels while the file name is
// still known. Clearing the name then stops ReleasePixels() from dropping the edits. The version
// rises when the reference is handed out, not when it is written through, so a later edit needs
// another call to count as a change.
std::vector<uint8_t>& Texture::mutablePixels() {
    pixels();
    sourceFile_.clear();
    ++version_;
    return pixels_;
}

bool Texture::ReleasePixels() const {
    // An undecoded texture is also a released one, so it returns true with nothing to drop.
    if (sourceFile_.empty() || released_ || undecoded_) return released_;
    released_ = true;
    // Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
    std::vector<uint8_t>().swap(pixels_);
    return true;
}

TextureRef WhiteTexture() {
    static TextureRef white = [] {
        auto t = std::make_shared<Texture>(1, 1);
        t->mutablePixels().assign(4, 255);
        return t;
    }();
    return white;
}

// Cells are 2 pixels wide: pixel (0, 0) is magenta, (2, 0) gives 1 + 0 and is black, (2, 2) gives
// 1 + 1 and is magenta again. Built once and shared by all callers.
TextureRef PlaceholderTexture() {
    static TextureRef tex = [] {
        auto t = std::make_shared<Texture>(8, 8);
        auto& p = t->mutablePixels();
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                bool on = ((x / 2) + (y / 2)) % 2 == 0;
                uint8_t* q = &p[(y * 8 + x) * 4];
                q[0] = on ? 255 : 0;
                q[1] = 0;
                q[2] = on ? 255 : 0;
                q[3] = 255;
            }
        // Point filtering keeps the cells sharp when these 8 pixels are stretched over a large
        // area.
        t->filter = Texture::Filter::Point;
        t->placeholder_ = true;
        t->name_ = "placeholder";
        return t;
    }();
    return tex;
}

namespace {

// The bytes 00 00 01 02 give 258. Going through unsigned char keeps bytes of 0x80 and above from
// being sign-extended over the others. The caller must make sure that four bytes exist at `at`.
uint32_t BigEndian32(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3]));
}

// Walks the chunks of a PNG without inflating them, so a file cut short or without image
// data is refused at load while the pixels wait for their first use.  Empty when whole.
std::string PngStructureFault(const std::string& bytes) {
    uint64_t imageData = 0;
    // Chunks start after the 8-byte signature. Each has 12 bytes of length, type and checksum
    // besides its data, so an IHDR with 13 bytes of data puts the next chunk at 8 + 12 + 13 = 33.
    for (size_t at = 8; at + 12 <= bytes.size();) {
        const uint64_t length = BigEndian32(bytes, at);
        // A chunk may end exactly at the end of the file; one that claims more is a cut file. The
        // 64-bit length keeps a huge claim from wrapping the sum.
        if (at + 12 + length > bytes.size()) break;
        const std::string_view type(bytes.data() + at + 4, 4);
        if (type == "IDAT") imageData += length;
        // Bytes after IEND are not looked at, and IDAT chunks of zero length do not count as image
        // data.
        if (type == "IEND") return imageData > 0 ? "" : "no image data";
        at += 12 + length;
    }
    return "cut short";
}

// The size of the PNG in `file`, or the reason it is no readable PNG.
std::string ReadPngSize(const std::filesystem::path& file, int& width, int& height) {
    // Opened at its end, so that tellg() gives the size.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    if (size < 0 || size > INT32_MAX) return "cannot be read";
    std::string bytes(static_cast<size_t>(size), '\0');
    in.seekg(0);
    if (size > 0 && !in.read(bytes.data(), size)) return "cannot be read";
    int channels = 0;
    // stb has to come first in this test, as it fills in the width and height that FitsTheLimit
    // checks.
    if (!stbi_info_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(size), &width,
                               &height, &channels) ||
        !FitsTheLimit(width, height)) {
        // A file cut before a chunk's type leaves stb's reason empty.
        const char* why = stbi_failure_reason();
        return why && *why ? why : "cut short";
    }
    return PngStructureFault(bytes);
}

std::shared_ptr<const void> LoadTextureFile(const std::filesystem::path& file, const std::string& path) {
    // Only the size is read here; the pixels are decoded when first drawn.
    int width = 0, height = 0;
    if (const std::string fault = ReadPngSize(file, width, height); !fault.empty()) {
        engine::Log::Error("[render] " + file.string() + ": expected a readable PNG (" + fault + "); using a placeholder");
        return PlaceholderTexture();
    }
    auto t = Texture::FromFile(width, height, file.string());
    // The void pointer forgets its type, so it is made from a const Texture, the same type
    // LoadSpriteFile casts back to.
    return std::static_pointer_cast<const void>(std::shared_ptr<const Texture>(t));
}

// Asks Resources for the texture at the same path and does not read the file itself. The sprite is
// named after the file without its extension, so Fish.png gives "Fish".
std::shared_ptr<const void> LoadSpriteFile(const std::filesystem::path& file, const std::string& path) {
    auto tex = std::static_pointer_cast<const Texture>(engine::Resources::LoadAny(std::type_index(typeid(Texture)), path));
    if (!tex) tex = PlaceholderTexture();
    return Sprite::FromTexture(tex, file.stem().string());
}

bool g_loadersRegistered = false;

}  // namespace

// Both kinds claim .png and are told apart by type, so LoadSpriteFile can ask for a Texture at its
// own path without being called again.
void RegisterResourceLoaders() {
    engine::Resources::RegisterLoader(std::type_index(typeid(Texture)), {".png"}, LoadTextureFile);
    engine::Resources::RegisterLoader(std::type_index(typeid(Sprite)), {".png"}, LoadSpriteFile);
    g_loadersRegistered = true;
}

TextureRef LoadTexture(const std::string& path) {
    if (!g_loadersRegistered) RegisterResourceLoaders();
    auto t = engine::Resources::Load<Texture>(path);
    return t ? t : PlaceholderTexture();
}

// A 64x32 rect at (32, 0) in a 128x64 texture gives {0.25, 0, 0.5, 0.5}. Without a texture, or
// with an empty one, the whole range is returned to avoid dividing by zero.
Rect Sprite::uv() const {
    if (!texture || texture->width() == 0 || texture->height() == 0) return {0, 0, 1, 1};
    float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    return {rect.x / w, rect.y / h, rect.width / w, rect.height / h};
}

std::shared_ptr<const Sprite> Sprite::FromTexture(TextureRef texture, std::string name) {
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    if (!texture) texture = PlaceholderTexture();
    s->rect = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    // Moved last, because the rect above still reads the texture's size.
    s->texture = std::move(texture);
    return s;
}

SpriteRef LoadSprite(const std::string& path) {
    if (!g_loadersRegistered) RegisterResourceLoaders();
    auto s = engine::Resources::Load<Sprite>(path);
    return s ? s : PlaceholderSprite();
}

SpriteRef PlaceholderSprite() {
    static SpriteRef placeholder = Sprite::FromTexture(PlaceholderTexture(), "placeholder");
    return placeholder;
}

}  // namespace render

namespace engine {

namespace {
// Accepts null, a path string or an object with a "resource" string. The picture is loaded once,
// while decoding; the applier returned only assigns it, so every instance it is applied to shares
// the same one.
template <class T>
Applier<std::shared_ptr<const T>> DecodeImageField(const Json& j, LoadContext& ctx, std::shared_ptr<const T> placeholder) {
    // An explicit null means no picture: the field is emptied and gets no placeholder.
    if (j.is_null()) return [](std::shared_ptr<const T>& f, const InstanceContext&) { f = nullptr; };
    std::string path;
    if (j.is_string()) path = j.get<std::string>();
    else if (j.is_object() && j.contains("resource") && j["resource"].is_string()) path = j["resource"].get<std::string>();
    else {
        ctx.Error(ctx.path, "a resource path");
        return {};
    }
    if (!render::g_loadersRegistered) render::RegisterResourceLoaders();
    auto r = Resources::Load<T>(path);
    if (!r) {
        ctx.Error(ctx.path, "an existing PNG at \"" + path + "\" (a placeholder is shown)");
        r = placeholder;
    }
    // Captured by value, so the applier keeps the picture alive.
    return [r](std::shared_ptr<const T>& f, const InstanceContext&) { f = r; };
}
}  // namespace

Applier<render::TextureRef> FieldCodec<render::TextureRef>::Decode(const Json& j, LoadContext& ctx) {
    return DecodeImageField<render::Texture>(j, ctx, render::PlaceholderTexture());
}

Applier<render::SpriteRef> FieldCodec<render::SpriteRef>::Decode(const Json& j, LoadContext& ctx) {
    return DecodeImageField<render::Sprite>(j, ctx, render::PlaceholderSprite());
}

}  // namespace engine
