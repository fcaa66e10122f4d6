// Sprite: an image loaded by path (PNG and the other formats stb_image reads) for UI
// images.  The pixels stay in memory so that any renderer can upload them; the
// renderer keeps its texture in `texture`.  A sprite that fails to load is a
// placeholder (white 8x8) after one error line naming the file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ui {

struct Sprite {
    std::string name;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4, top row first
    bool placeholder = false;
    // Renderer-side texture, created on first draw.
    mutable std::shared_ptr<void> texture;
};
using SpriteRef = std::shared_ptr<const Sprite>;

// Decodes an image file; a placeholder with an error line when it cannot.
SpriteRef LoadSprite(const std::string& file, const std::string& name);
// Registers the Resources loader for Sprite (.png, .jpg, .tga).
void RegisterSpriteLoader();

}  // namespace ui
