/*
 * Collects one frame of 2D drawing into shared vertices and per-batch index lists, then flattens
 * those into ranges to draw. Shapes, sprites and text reduce to quads or triangle fans that end in
 * Append, which picks a batch by texture and clip. Append and PushClip first empty the canvas when
 * the runtime's frame number has changed, so content and clips last one frame. Finish must run
 * after the last draw and before the index and batch arrays are read, since Append only marks them
 * stale.
 */
#include "platform/render/Canvas2D.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Runtime.h"
#include "platform/render/RenderWorld.h"

namespace render {

using engine::Color;
using engine::Vector2;

namespace {
// Clamping first keeps the cast within 0..255; halves round away from zero, so 0.5 gives 127.5 and
// becomes 128.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(engine::Mathf::Clamp01(v) * 255.0f)); }
Vertex2D V(Vector2 p, float u, float v, Color c, float mode) {
    return {p.x, p.y, u, v, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a), mode};
}
float ModeOf(const TextureRef& t) { return t ? 1.0f : 0.0f; }
int CurrentFrame() {
    engine::Runtime* rt = engine::Runtime::CurrentOrNull();
    return rt ? rt->frameCount() : 0;
}
}  // namespace

// Clearing is lazy: the first draw or clip of a new frame wipes the previous one. Without a
// current runtime the frame number is 0, so the content then builds up until Clear is called.
void Canvas2D::BeginFrameIfNeeded(int frame) {
    if (frame != frame_) {
        Clear();
        frame_ = frame;
    }
}

void Canvas2D::Clear() {
    vertices_.clear();
    open_.clear();
    rects_.clear();
    rectBatch_.clear();
    indexTotal_ = 0;
    indices_.clear();
    batches_.clear();
    // Nothing is pending: the flattened arrays are already empty and match the empty batches.
    finished_ = true;
    clips_.clear();
    clipStack_.clear();
}

// Copies the vertices and shifts the caller's indices, which count from 0 within this call, by the
// vertices already stored: with 8 present, 0, 1, 2 become 8, 9, 10. The bounding rect is kept so
// later calls can tell whether moving into an older batch would change what covers what.
void Canvas2D::Append(const Vertex2D* v, int count, const uint32_t* idx, int indexCount, const TextureRef& texture) {
    BeginFrameIfNeeded(CurrentFrame());
    int clip = clipStack_.empty() ? -1 : clipStack_.back();
    uint32_t base = static_cast<uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), v, v + count);
    Rect bounds{v[0].x, v[0].y, 0, 0};
    for (int i = 1; i < count; ++i) {
        float x0 = std::min(bounds.x, v[i].x), y0 = std::min(bounds.y, v[i].y);
        float x1 = std::max(bounds.xMax(), v[i].x), y1 = std::max(bounds.yMax(), v[i].y);
        bounds = {x0, y0, x1 - x0, y1 - y0};
    }
    auto overlaps = [](const Rect& a, const Rect& b) {
        // Strict comparisons, so rects that merely share an edge, such as neighbouring tiles,
        // don't block merging.
        return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
    };
    // Latest batch of the same texture and clip that no later-drawn batch's call overlaps
    // (calls in earlier batches are drawn before it anyway); the search gives up after a
    // while, as a long frame gains little from it.
    int target = -1;
    const int kSearch = 8;
    // Example: an icon, a label beside it, then a second icon with the first one's texture and
    // clip. If the second icon misses the label, it joins batch 0 and two batches suffice; if it
    // overlaps the label, batch 0 would put it underneath, so a third batch opens.
    for (int b = static_cast<int>(open_.size()) - 1, seen = 0; b >= 0 && seen < kSearch; --b, ++seen) {
        if (open_[b].texture == texture && open_[b].clip == clip) {
            // Limits the overlap scan: once more than 1024 rects have been recorded since the
            // batch opened, it is treated as blocked.
            bool clear = rects_.size() - open_[b].firstRect <= 1024;
            // Earlier rects can be skipped, because every batch after b opened later than
            // firstRect.
            for (size_t r = open_[b].firstRect; r < rects_.size() && clear; ++r)
                if (rectBatch_[r] > b && overlaps(rects_[r], bounds)) clear = false;
            if (clear) target = b;
            // Only the newest match is tried; an older one would have to pass beneath even more
            // drawing.
            break;
        }
    }
    if (target < 0) {
        // The stored rect count is the index this call's own rect gets below.
        open_.push_back({texture, clip, {}, rects_.size()});
        target = static_cast<int>(open_.size()) - 1;
    }
    auto& dst = open_[target].indices;
    for (int i = 0; i < indexCount; ++i) dst.push_back(base + idx[i]);
    indexTotal_ += indexCount;
    rects_.push_back(bounds);
    rectBatch_.push_back(target);
    finished_ = false;
}

// Lays the batches end to end in opening order, which is the drawing order. Batches of 6 and 12
// indices become ranges (0, 6) and (6, 12). Repeated calls cost nothing until another Append
// clears the flag.
void Canvas2D::Finish() const {
    if (finished_) return;
    indices_.clear();
    batches_.clear();
    for (const Open& o : open_) {
        if (o.indices.empty()) continue;
        batches_.push_back({o.texture, o.clip, static_cast<uint32_t>(indices_.size()),
                            static_cast<uint32_t>(o.indices.size())});
        indices_.insert(indices_.end(), o.indices.begin(), o.indices.end());
    }
    finished_ = true;
}

// Corners go around the quad from the one at (uv.x, uv.y); the two triangles share the diagonal
// from c[0] to c[2].
void Canvas2D::DrawQuad(const Vector2 c[4], const Rect& uv, const TextureRef& texture, Color color) {
    float mode = ModeOf(texture);
    Vertex2D v[4] = {V(c[0], uv.x, uv.y, color, mode), V(c[1], uv.xMax(), uv.y, color, mode),
                     V(c[2], uv.xMax(), uv.yMax(), color, mode), V(c[3], uv.x, uv.yMax(), color, mode)};
    static const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
    Append(v, 4, idx, 6, texture);
}

void Canvas2D::FillRect(const Rect& r, Color color) {
    Vector2 c[4] = {{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}};
    DrawQuad(c, {0, 0, 1, 1}, nullptr, color);
}

void Canvas2D::DrawImage(const TextureRef& texture, const Rect& r, Color tint, const Rect& uv) {
    Vector2 c[4] = {{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}};
    // A missing texture shows the placeholder here, whereas DrawQuad given null draws with mode 0
    // and no texture.
    DrawQuad(c, uv, texture ? texture : PlaceholderTexture(), tint);
}

void Canvas2D::DrawSprite(const Sprite& s, const Rect& r, Color tint) { DrawImage(s.texture, r, tint, s.uv()); }

void Canvas2D::DrawSlicedSprite(const Sprite& s, const Rect& r, Color tint, float scale) {
    Rect uv = s.uv();
    float tw = s.texture ? static_cast<float>(s.texture->width()) : 1, th = s.texture ? static_cast<float>(s.texture->height()) : 1;
    // Borders in pixels on screen and in UV.
    float l = s.border.x * scale, b = s.border.y * scale, rr = s.border.z * scale, t = s.border.w * scale;
    // Borders too large for the rect shrink together by one factor. Left and right of 30 each in a
    // width of 40 give k = 40 / 60, so both become 20 and the middle column vanishes. The UV
    // borders stay whole, so the corners are squeezed rather than cropped.
    float k = std::min({1.0f, l + rr > 0 ? r.width / (l + rr) : 1.0f, b + t > 0 ? r.height / (b + t) : 1.0f});
    l *= k; b *= k; rr *= k; t *= k;
    float xs[4] = {r.x, r.x + l, r.xMax() - rr, r.xMax()};
    float ys[4] = {r.y, r.y + b, r.yMax() - t, r.yMax()};
    float us[4] = {uv.x, uv.x + s.border.x / tw, uv.xMax() - s.border.z / tw, uv.xMax()};
    float vs[4] = {uv.y, uv.y + s.border.y / th, uv.yMax() - s.border.w / th, uv.yMax()};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Skips cells with no area, such as those of a zero border.
            if (xs[j + 1] <= xs[j] || ys[i + 1] <= ys[i]) continue;
            Vector2 c[4] = {{xs[j], ys[i]}, {xs[j + 1], ys[i]}, {xs[j + 1], ys[i + 1]}, {xs[j], ys[i + 1]}};
            DrawQuad(c, {us[j], vs[i], us[j + 1] - us[j], vs[i + 1] - vs[i]}, s.texture, tint);
        }
}

void Canvas2D::DrawFilledSprite(const Sprite* s, const Rect& r, Color tint, FillMethod method, float amount, int origin,
                                bool clockwise) {
    amount = engine::Mathf::Clamp01(amount);
    if (amount <= 0) return;
    Rect uv = s ? s->uv() : Rect{0, 0, 1, 1};
    TextureRef tex = s ? s->texture : nullptr;
    // Rect and UV are cut by the same fraction, so the image is revealed, not squashed: amount
    // 0.25 of a 200 wide rect with origin 1 shows its last 50 units with the last quarter of the
    // UVs.
    if (method == FillMethod::Horizontal || method == FillMethod::Vertical) {
        Rect part = r, partUv = uv;
        if (method == FillMethod::Horizontal) {
            part.width = r.width * amount;
            partUv.width = uv.width * amount;
            if (origin == 1) {
                part.x = r.xMax() - part.width;
                partUv.x = uv.xMax() - partUv.width;
            }
        } else {
            part.height = r.height * amount;
            partUv.height = uv.height * amount;
            if (origin == 1) {
                part.y = r.yMax() - part.height;
                partUv.y = uv.yMax() - partUv.height;
            }
        }
        Vector2 c[4] = {{part.x, part.y}, {part.xMax(), part.y}, {part.xMax(), part.yMax()}, {part.x, part.yMax()}};
        DrawQuad(c, partUv, tex, tint);
        return;
    }
    // Radial: a fan from the centre, sweeping from the top; points on the rect's edge.
    const int steps = std::max(2, static_cast<int>(std::ceil(amount * 48)));
    Vector2 centre = r.center();
    auto edgePoint = [&](float turn) {
        float a = turn * 2 * engine::Mathf::PI;
        Vector2 d{std::sin(a) * (clockwise ? 1.0f : -1.0f), std::cos(a)};
        // Distance along d to the vertical and horizontal sides of a unit square; the nearer one
        // is hit first. A near-zero component gets a huge distance instead of a division by zero.
        // Turn 0 gives (0.5, 1), and a clockwise eighth gives (1, 1).
        float sx = std::fabs(d.x) > 1e-6f ? 0.5f / std::fabs(d.x) : 1e9f;
        float sy = std::fabs(d.y) > 1e-6f ? 0.5f / std::fabs(d.y) : 1e9f;
        float k = std::min(sx, sy);
        return Vector2{0.5f + d.x * k, 0.5f + d.y * k};  // in 0..1 of the rect
    };
    float mode = ModeOf(tex);
    std::vector<Vertex2D> v;
    std::vector<uint32_t> idx;
    v.push_back(V(centre, uv.x + uv.width * 0.5f, uv.y + uv.height * 0.5f, tint, mode));
    for (int i = 0; i <= steps; ++i) {
        Vector2 f = edgePoint(amount * i / steps);
        v.push_back(V({r.x + f.x * r.width, r.y + f.y * r.height}, uv.x + f.x * uv.width, uv.y + f.y * uv.height, tint, mode));
        // Vertex 0 is the centre, so edge point i is vertex i + 1 and each triangle joins it to
        // the previous edge point.
        if (i > 0) {
            idx.push_back(0);
            idx.push_back(i);
            idx.push_back(i + 1);
        }
    }
    Append(v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()), tex);
}

// Returns the width advanced, kerning included. The size is rounded to whole pixels, at least 1,
// for glyphs, kerning and advances alike. The pen itself stays fractional; only the quads are
// rounded, so rounding errors don't add up along the line.
float Canvas2D::DrawText(Font& font, std::string_view s, Vector2 pen, float px, Color color) {
    float start = pen.x;
    uint32_t prev = 0;
    float size = static_cast<float>(std::max(1L, std::lround(px)));
    for (size_t i = 0; i < s.size();) {
        uint32_t cp = NextCodepoint(s, i);
        if (prev) pen.x += font.Kerning(prev, cp, size);
        const Glyph& g = font.GetGlyph(cp, size);
        if (g.visible) {
            // Whole pixels: the atlas maps one texel to one pixel and is sampled without filtering.
            float x = std::round(pen.x), y = std::round(pen.y);
            Vector2 c[4] = {{x + g.x0, y + g.y0}, {x + g.x1, y + g.y0}, {x + g.x1, y + g.y1}, {x + g.x0, y + g.y1}};
            DrawQuad(c, {g.u0, g.v0, g.u1 - g.u0, g.v1 - g.v0}, font.atlas(), color);
        } else if (!font.valid() && cp != ' ') {
            // Hollow box per character: a visible sign that the font is missing.
            float t = std::max(1.0f, size * 0.06f);
            float x0 = pen.x + g.x0, x1 = pen.x + g.x1, y0 = pen.y + g.y0, y1 = pen.y + g.y1;
            FillRect({x0, y0, x1 - x0, t}, color);
            FillRect({x0, y1 - t, x1 - x0, t}, color);
            FillRect({x0, y0, t, y1 - y0}, color);
            FillRect({x1 - t, y0, t, y1 - y0}, color);
        }
        pen.x += g.advance;
        prev = cp;
    }
    return pen.x - start;
}

void Canvas2D::DrawTriangles(const std::vector<Vertex2D>& vertices, const TextureRef& texture) {
    // Rounds down to whole triangles: 8 vertices give 6 indices, and the last two are stored but
    // not drawn.
    std::vector<uint32_t> idx(vertices.size() / 3 * 3);
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<uint32_t>(i);
    Append(vertices.data(), static_cast<int>(vertices.size()), idx.data(), static_cast<int>(idx.size()), texture);
}

// Nested clips can only shrink: a child spanning 80..150 in a parent spanning 0..100 becomes
// 80..100, and one wholly outside gets zero size. Popped rects stay in clips_ until Clear, because
// batches refer to them by index. Each push makes a new index, so equal rects pushed separately
// don't share batches.
void Canvas2D::PushClip(const Rect& r) {
    BeginFrameIfNeeded(CurrentFrame());
    Rect c = r;
    if (!clipStack_.empty()) {
        const Rect& p = clips_[clipStack_.back()];
        float x0 = std::max(c.x, p.x), y0 = std::max(c.y, p.y);
        float x1 = std::min(c.xMax(), p.xMax()), y1 = std::min(c.yMax(), p.yMax());
        c = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    clips_.push_back(c);
    clipStack_.push_back(static_cast<int>(clips_.size()) - 1);
}

void Canvas2D::PopClip() {
    // An empty stack is tolerated, as when a new frame has cleared the clips between a push and
    // its pop.
    if (!clipStack_.empty()) clipStack_.pop_back();
}

Canvas2D& Canvas(engine::Runtime& runtime) { return runtime.Service<RenderWorld>().canvas; }

}  // namespace render
