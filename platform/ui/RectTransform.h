// RectTransform: the placement of a UI element inside its parent's rectangle, with
// anchors (fractions of the parent's rectangle), a pivot (fraction of its own), an
// anchored position (pivot offset from the anchor point) and a size delta (size
// beyond the anchors' span).  The element's Transform holds the pivot in the
// parent's local units, so moving the Transform moves the element; under a screen
// canvas, world positions are screen pixels (origin bottom-left).
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Transform.h"

namespace ui {

using engine::Vector2;
using engine::Vector3;

// Axis-aligned rectangle: min corner and size.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
};

// A layout input: writing a different value counts as a layout change, so the canvases
// lay out again.  Reads are those of a Vector2.
class LayoutVector2 : public Vector2 {
public:
    explicit constexpr LayoutVector2(Vector2 v) : Vector2(v) {}
    LayoutVector2(const LayoutVector2&) = default;
    LayoutVector2& operator=(const LayoutVector2& v) { return Set(v); }
    LayoutVector2& operator=(Vector2 v) { return Set(v); }
    LayoutVector2& operator+=(Vector2 v) { return Set(*this + v); }
    LayoutVector2& operator-=(Vector2 v) { return Set(*this - v); }

private:
    LayoutVector2& Set(Vector2 v) {
        if (!(v == *this)) {
            x = v.x;
            y = v.y;
            engine::Transform::NoteLayoutChange();
        }
        return *this;
    }
};

class RectTransform : public engine::Component {
public:
    LayoutVector2 anchorMin{Vector2{0.5f, 0.5f}};
    LayoutVector2 anchorMax{Vector2{0.5f, 0.5f}};
    LayoutVector2 pivot{Vector2{0.5f, 0.5f}};
    LayoutVector2 sizeDelta{Vector2{100, 100}};

    // Pivot offset from the anchor reference point, in the parent's local units.
    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 p);
    // Own rectangle in local units, relative to the pivot.
    Rect rect() const;
    // Rectangle of the parent element (or of the canvas root), in the parent's local units.
    Rect parentRect() const;
    // World (screen) corners: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vector3 out[4]) const;
    // Screen-space bounding rectangle of the world corners.
    Rect worldRect() const;
    // True when the screen point lies inside the rectangle (any scale or rotation).
    bool ContainsScreenPoint(Vector2 screenPoint) const;
    // Sets size so that rect().size == s for the current anchors.
    void SetSizeWithCurrentAnchors(Vector2 s);
    // Anchors and pivot at one place; keeps the size given.
    void SetAnchors(Vector2 min, Vector2 max) { anchorMin = min; anchorMax = max; }

    // Re-derives the Transform from the anchored position against the parent's current
    // rectangle (the canvas calls it top-down every frame before events and drawing).
    void Sync();

    // rect() and Sync() for a caller that knows the parent's rectangle: the canvas
    // passes it down its tree, so no element walks up to the root for it.
    Rect RectIn(const Rect& parentRect) const;
    void SyncIn(const Rect& parentRect);

    // The RectTransform of the parent object, if any.
    RectTransform* parentRectTransform() const;
    // Template field for the anchored position.
    Vector2 _anchoredPosition{0, 0};

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Vector2 AnchorReference(const Rect& parent) const;
    void PlaceAt(Vector2 anchored, Vector2 reference);
    bool placed_ = false;
    Vector2 written_{};      // the Transform's local xy as last written here
    Vector2 lastReference_{};  // anchor reference at that time
};

}  // namespace ui
