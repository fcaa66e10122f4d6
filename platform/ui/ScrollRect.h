// ScrollRect: a viewport whose content a finger drags (vertically, horizontally or
// both), kept so that the content never leaves a gap at either end.  A press on a
// button inside that turns into a drag scrolls instead of clicking.
// RectMask2D: children are drawn, and catch touches, only inside its rectangle.
#pragma once

#include "platform/engine/Component.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/RectTransform.h"

namespace ui {

class RectMask2D : public engine::Component {};

class ScrollRect : public engine::Component, public IInitializePotentialDragHandler, public IBeginDragHandler,
                   public IDragHandler, public IEndDragHandler {
public:
    engine::Handle<RectTransform> content;
    engine::Handle<RectTransform> viewport;  // this object when unset
    bool horizontal = false;
    bool vertical = true;

    // Moves the content by a screen-pixel offset, then keeps it inside the viewport.
    void ScrollBy(Vector2 screenDelta);
    // Keeps the content inside the viewport (also run after every drag step).
    void Clamp();

    void OnInitializePotentialDrag(PointerEventData&) override {}
    void OnBeginDrag(PointerEventData&) override {}
    void OnDrag(PointerEventData& e) override { ScrollBy(e.delta); }
    void OnEndDrag(PointerEventData&) override {}
    void LateUpdate() override { Clamp(); }
};

// True when every RectMask2D above (or on) the object contains the screen point.
bool InsideMasks(const engine::GameObject& g, Vector2 screenPoint);

}  // namespace ui
