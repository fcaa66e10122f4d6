// Canvas2D: immediate-mode 2D drawing in screen pixels, origin at the bottom-left
// (the same space as engine::PointerEvent).  Calls made during a frame are drawn over
// the 3D scene at the end of that frame, in call order (later calls on top), then
// dropped.  Without a GL display the calls are still recorded (and inspectable).
//
//   auto& c = render::Canvas(runtime);           // or runtime.Service<render::RenderWorld>().canvas
//   c.FillRect({20, 20, 200, 60}, Color(0, 0, 0, 0.5f));
//   c.DrawSprite(*sprite, {20, 100, 64, 64}, Color::white());
//   c.DrawFilledSprite(*sprite, rect, tint, FillMethod::Radial360, 0.4f);
//   c.DrawText(*Font::Default(), "Level 3", {30, 200}, 32, Color::white());  // baseline-left
//   c.PushClip({0, 0, 300, 300}); ... c.PopClip();
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/Font.h"
#include "platform/render/Rect.h"
#include "platform/render/Texture.h"

namespace engine {
class Runtime;
}

namespace render {

struct Vertex2D {
    float x, y;       // pixels
    float u, v;
    uint8_t r, g, b, a;
    float mode;       // 0 plain colour, 1 texture times colour (coverage textures read as white with alpha)
};

enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 4 };

class Canvas2D {
public:
    struct Batch {
        TextureRef texture;  // null: plain colour only
        int clip = -1;       // index into clips(), -1: none
        uint32_t firstIndex = 0, indexCount = 0;
    };

    void FillRect(const Rect& r, engine::Color color);
    // A quad with corners in order bottom-left, bottom-right, top-right, top-left.
    void DrawQuad(const engine::Vector2 corners[4], const Rect& uv, const TextureRef& texture, engine::Color color);
    void DrawImage(const TextureRef& texture, const Rect& r, engine::Color tint, const Rect& uv = {0, 0, 1, 1});
    void DrawSprite(const Sprite& sprite, const Rect& r, engine::Color tint);
    // 9-slice: the sprite's borders keep their pixel size, the middle stretches.
    void DrawSlicedSprite(const Sprite& sprite, const Rect& r, engine::Color tint, float borderScale = 1.0f);
    // Part of a sprite, as a filled image.  Horizontal fills from the left (origin 0) or
    // the right (1); Vertical from the bottom (0) or the top (1); Radial360 from the top,
    // clockwise unless told otherwise.
    void DrawFilledSprite(const Sprite* sprite, const Rect& r, engine::Color tint, FillMethod method, float amount,
                          int origin = 0, bool clockwise = true);
    // One line of text, the pen starting at baselineLeft.  Returns the advance width.
    float DrawText(Font& font, std::string_view utf8, engine::Vector2 baselineLeft, float pixelSize,
                   engine::Color color);
    // Triangles in pixels (3 vertices each), for shapes the helpers above do not cover.
    void DrawTriangles(const std::vector<Vertex2D>& vertices, const TextureRef& texture);

    // Clipping (scissor) for the calls until the matching PopClip; nested clips intersect.
    void PushClip(const Rect& r);
    void PopClip();

    // Recorded data of the frame, for the backend and for tests.  A call joins an earlier
    // batch of its texture when it overlaps nothing drawn since: the picture is the same
    // as in call order, with fewer draw calls.
    const std::vector<Vertex2D>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { Finish(); return indices_; }
    const std::vector<Batch>& batches() const { Finish(); return batches_; }
    const std::vector<Rect>& clips() const { return clips_; }
    int quadCount() const { return static_cast<int>(indexTotal_ / 6); }
    void Clear();

    // Drops the previous frame's calls when a new frame has begun; called by every draw.
    void BeginFrameIfNeeded(int frame);

private:
    void Append(const Vertex2D* v, int count, const uint32_t* idx, int indexCount, const TextureRef& texture);
    void Finish() const;
    struct Open {
        TextureRef texture;
        int clip;
        std::vector<uint32_t> indices;
        size_t firstRect;  // rects_ from here on were drawn after this batch began
    };
    std::vector<Vertex2D> vertices_;
    std::vector<Open> open_;
    std::vector<Rect> rects_;            // bounds of every call, in call order
    std::vector<int> rectBatch_;         // batch of each rect
    size_t indexTotal_ = 0;
    mutable bool finished_ = true;
    mutable std::vector<uint32_t> indices_;
    mutable std::vector<Batch> batches_;
    std::vector<Rect> clips_;
    std::vector<int> clipStack_;
    int frame_ = -1;
};

Canvas2D& Canvas(engine::Runtime& runtime);

}  // namespace render
