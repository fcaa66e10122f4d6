// Rect: an axis-aligned rectangle in pixels (or texture UVs), origin at its bottom-left.
#pragma once

#include "platform/engine/Math.h"

namespace render {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    engine::Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(engine::Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    bool operator==(const Rect& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
};

}  // namespace render
