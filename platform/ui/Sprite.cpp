/*
 * Decodes image files into RGBA pixels in memory and hooks that decoder into Resources by file
 * extension. A failed decode still returns a usable sprite, so callers get no null.
 */
#include "platform/ui/Sprite.h"

#include <cstring>
#include <typeindex>

#include <stb/stb_image.h>

#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"

namespace ui {

SpriteRef LoadSprite(const std::string& file, const std::string& name) {
    auto s = std::make_shared<Sprite>();
    s->name = name;
    int w = 0, h = 0, n = 0;
    // The final 4 forces four channels whatever the file holds, which the size computed for rgba
    // relies on.
    unsigned char* px = stbi_load(file.c_str(), &w, &h, &n, 4);
    if (!px) {
        engine::Log::Error("[ui] cannot load sprite \"" + file + "\": " + (stbi_failure_reason() ? stbi_failure_reason() : "unknown error"));
        s->width = s->height = 8;
        s->rgba.assign(8 * 8 * 4, 255);
        s->placeholder = true;
        return s;
    }
    s->width = w;
    s->height = h;
    // The cast makes the product size_t, so large images do not overflow int. The copy lets the
    // decoder's buffer be freed next.
    s->rgba.assign(px, px + static_cast<size_t>(w) * h * 4);
    stbi_image_free(px);
    return s;
}

void RegisterSpriteLoader() {
    engine::Resources::RegisterLoader(std::type_index(typeid(Sprite)), {".png", ".jpg", ".tga"},
        [](const std::filesystem::path& file, const std::string& path) -> std::shared_ptr<const void> {
            std::string name = std::filesystem::path(path).filename().string();
            return LoadSprite(file.string(), name);
        });
}

}  // namespace ui
