// WorldBatch: immediate-mode 3D effects for particles and beams.  Billboards face
// the camera; lines are camera-facing ribbons.  Calls made during a frame are drawn
// with the transparent objects of that frame, grouped by texture and blend mode
// (one draw call per group), then dropped.  Headless runs record and drop them.
//
//   auto& w = render::World(runtime);
//   w.Billboard(position, 0.2f, Color(0.6f, 0.8f, 1, 0.8f));                 // soft round dot
//   w.Billboard(position, {0.3f, 0.3f}, tint, 45, bubbleTexture, BlendMode::Additive);
//   w.Line(start, end, 0.05f, Color::cyan, Color::cyan);
//   w.Flat(groundPoint, Vector3::up(), 1.2f, Color(0, 0, 0, 0.3f));                 // blob shadow
#pragma once

#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/Material.h"

namespace engine {
class Runtime;
}

namespace render {

class WorldBatch {
public:
    struct Item {
        engine::Vector3 a, b;      // billboard: centre, unused; line: ends
        engine::Vector2 size;      // billboard: world width and height; line: width, unused
        engine::Color colorA, colorB;
        float rotation = 0;        // degrees, billboards only
        bool line = false;
        bool flat = false;         // a quad lying on the plane whose normal is `b` (shadows, rings)
        TextureRef texture;        // null: a soft round dot (billboards) or plain (lines)
        BlendMode blend = BlendMode::Transparent;
    };

    void Billboard(engine::Vector3 centre, float size, engine::Color color, float rotationDegrees = 0,
                   TextureRef texture = nullptr, BlendMode blend = BlendMode::Transparent);
    void Billboard(engine::Vector3 centre, engine::Vector2 size, engine::Color color, float rotationDegrees = 0,
                   TextureRef texture = nullptr, BlendMode blend = BlendMode::Transparent);
    // A round soft dot (or a texture) lying flat on the plane through centre with the
    // given normal, e.g. a blob shadow on the ground; size is its world diameter.
    void Flat(engine::Vector3 centre, engine::Vector3 normal, float size, engine::Color color,
              TextureRef texture = nullptr, BlendMode blend = BlendMode::Transparent);
    void Line(engine::Vector3 from, engine::Vector3 to, float width, engine::Color fromColor, engine::Color toColor,
              TextureRef texture = nullptr, BlendMode blend = BlendMode::Transparent);

    const std::vector<Item>& items() const { return items_; }
    int count() const { return static_cast<int>(items_.size()); }
    void Clear() { items_.clear(); }
    void BeginFrameIfNeeded(int frame);

private:
    std::vector<Item> items_;
    int frame_ = -1;
};

WorldBatch& World(engine::Runtime& runtime);

// The soft round dot used by billboards without a texture.
TextureRef DotTexture();

}  // namespace render
