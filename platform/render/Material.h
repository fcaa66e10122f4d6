// Material: how a mesh's surface looks.  Shared by pointer: renderers holding the same
// MaterialRef change together when its colour is set (a water material tinted by a
// slider); a renderer built from a template owns its materials.  Renderers whose
// materials are equal in value are drawn together (instanced) whether shared or not.
#pragma once

#include <memory>

#include "platform/engine/Math.h"
#include "platform/render/Texture.h"

namespace render {

enum class BlendMode { Opaque = 0, Transparent = 1, Additive = 2 };

struct Material {
    engine::Color color = engine::Color::white();
    TextureRef texture;                 // null: plain colour
    BlendMode blend = BlendMode::Opaque;
    bool lit = true;                    // false: the colour as is, no light
    engine::Vector2 textureScale{1, 1};

    bool SameLook(const Material& o) const {
        return color == o.color && texture == o.texture && blend == o.blend && lit == o.lit &&
               textureScale == o.textureScale;
    }
};

using MaterialRef = std::shared_ptr<Material>;

inline MaterialRef MakeMaterial(engine::Color color, BlendMode blend = BlendMode::Opaque, TextureRef texture = nullptr) {
    auto m = std::make_shared<Material>();
    m->color = color;
    m->blend = blend;
    m->texture = std::move(texture);
    return m;
}

}  // namespace render
