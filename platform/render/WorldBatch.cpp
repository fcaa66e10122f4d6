/*
 * Collects particles, flat quads and beams as plain items for the frame in which they are asked
 * for. Each drawing call first compares the runtime's frame count with the stored one and empties
 * the list when it has changed, then appends its item. Drawing happens elsewhere, from items().
 */
#include "platform/render/WorldBatch.h"

#include <cmath>

#include "platform/engine/Runtime.h"
#include "platform/render/RenderWorld.h"

namespace render {

namespace {
// Without a runtime the count stays 0, so items pile up until Clear().
int CurrentFrame() {
    engine::Runtime* rt = engine::Runtime::CurrentOrNull();
    return rt ? rt->frameCount() : 0;
}
}  // namespace

// A frame without drawing calls does not get here by itself, so a reader that wants only the
// current frame's items calls this first.
void WorldBatch::BeginFrameIfNeeded(int frame) {
    if (frame != frame_) {
        items_.clear();
        frame_ = frame;
    }
}

void WorldBatch::Billboard(engine::Vector3 c, float size, engine::Color color, float rot, TextureRef tex, BlendMode blend) {
    Billboard(c, engine::Vector2{size, size}, color, rot, std::move(tex), blend);
}

void WorldBatch::Billboard(engine::Vector3 c, engine::Vector2 size, engine::Color color, float rot, TextureRef tex,
                           BlendMode blend) {
    BeginFrameIfNeeded(CurrentFrame());
    Item it;
    it.a = c;
    it.size = size;
    it.colorA = it.colorB = color;
    it.rotation = rot;
    it.texture = std::move(tex);
    it.blend = blend;
    items_.push_back(std::move(it));
}

void WorldBatch::Flat(engine::Vector3 centre, engine::Vector3 normal, float size, engine::Color color, TextureRef tex,
                      BlendMode blend) {
    BeginFrameIfNeeded(CurrentFrame());
    Item it;
    it.a = centre;
    // A zero normal has no direction, so the quad lies level instead.
    it.b = normal.sqrMagnitude() > 0 ? normal.normalized() : engine::Vector3::up();
    it.size = {size, size};
    it.colorA = it.colorB = color;
    it.flat = true;
    it.texture = std::move(tex);
    it.blend = blend;
    items_.push_back(std::move(it));
}

void WorldBatch::Line(engine::Vector3 from, engine::Vector3 to, float width, engine::Color ca, engine::Color cb,
                      TextureRef tex, BlendMode blend) {
    BeginFrameIfNeeded(CurrentFrame());
    Item it;
    it.a = from;
    it.b = to;
    it.size = {width, 0};
    it.colorA = ca;
    it.colorB = cb;
    it.line = true;
    it.texture = std::move(tex);
    it.blend = blend;
    items_.push_back(std::move(it));
}

WorldBatch& World(engine::Runtime& runtime) { return runtime.Service<RenderWorld>().world; }

TextureRef DotTexture() {
    static TextureRef dot = [] {
        const int n = 32;
        auto t = std::make_shared<Texture>(n, n);
        auto& p = t->mutablePixels();
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Samples pixel centres, so the dot is symmetrical: x = 0 gives -0.96875 and x =
                // 31 gives 0.96875.
                float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
                float d = std::sqrt(dx * dx + dy * dy);
                // Solid out to two thirds of the radius, then fading to nothing at the rim: a
                // distance of 0.8 gives 0.6, and the corners clamp to 0.
                float a = engine::Mathf::Clamp01((1.0f - d) * 3.0f);
                uint8_t* q = &p[(y * n + x) * 4];
                q[0] = q[1] = q[2] = 255;
                q[3] = static_cast<uint8_t>(a * 255);
            }
        return t;
    }();
    return dot;
}

}  // namespace render
