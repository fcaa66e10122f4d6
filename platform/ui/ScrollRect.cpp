/*
 * Moves scroll content by pixel offsets and pushes it back when a gap opens at an end of the
 * viewport, and tests points against enclosing masks. A drag step goes through ScrollBy into
 * Clamp, and LateUpdate repeats Clamp, which also catches content that changed size without a
 * drag.
 */
#include "platform/ui/ScrollRect.h"

#include <cmath>

namespace ui {

bool InsideMasks(const engine::GameObject& g, Vector2 p) {
    for (const engine::Transform* t = &g.transform(); t; t = t->parent())
        if (auto* m = t->gameObject().GetComponent<RectMask2D>(); m && m->enabled())
            if (auto* r = t->gameObject().GetComponent<RectTransform>(); r && !r->ContainsScreenPoint(p)) return false;
    return true;
}

void ScrollRect::ScrollBy(Vector2 d) {
    RectTransform* c = content.get();
    if (!c) return;
    Vector3 pos = c->transform().position();
    if (horizontal) pos.x += d.x;
    if (vertical) pos.y += d.y;
    c->transform().SetPosition(pos);
    Clamp();
}

void ScrollRect::Clamp() {
    RectTransform* c = content.get();
    RectTransform* v = viewport ? viewport.get() : GetComponent<RectTransform>();
    if (!c || !v) return;
    Rect cw = c->worldRect(), vw = v->worldRect();
    auto fix = [](float cMin, float cSize, float vMin, float vSize, bool alignMin) {
        float cMax = cMin + cSize, vMax = vMin + vSize;
        // With y pointing up, the vertical start is the top edge: content from 100 to 400 in a
        // viewport from 0 to 500 moves up by 100.
        if (cSize <= vSize) return alignMin ? vMin - cMin : vMax - cMax;  // short content sits at the start
        if (cMax < vMax) return vMax - cMax;
        if (cMin > vMin) return vMin - cMin;
        return 0.0f;
    };
    Vector3 pos = c->transform().position();
    if (vertical) pos.y += fix(cw.y, cw.height, vw.y, vw.height, false);
    if (horizontal) pos.x += fix(cw.x, cw.width, vw.x, vw.width, true);
    if (pos != c->transform().position()) c->transform().SetPosition(pos);
}

}  // namespace ui
