/*
 * Derives an element's rectangle from its parent's and keeps the Transform's local position
 * matched to the anchored position. Calling rect() or Sync() climbs through the parents, while
 * RectIn and SyncIn take the parent's rectangle from the caller. PlaceAt records what it wrote,
 * and SyncIn uses that record to tell whether other code has moved the Transform since.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>

#include "platform/ui/Canvas.h"

namespace ui {

RectTransform* RectTransform::parentRectTransform() const {
    engine::Transform* p = transform().parent();
    return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::parentRect() const {
    if (RectTransform* p = parentRectTransform()) return p->rect();
    return {0, 0, 0, 0};
}

Rect RectTransform::rect() const { return RectIn(parentRect()); }

Rect RectTransform::RectIn(const Rect& pr) const {
    // A parent 800 wide, anchors at 0.25 and 0.75 and a sizeDelta of 20 give 400 + 20 = 420; a
    // centred pivot puts x at -210.
    Vector2 size{pr.width * (anchorMax.x - anchorMin.x) + sizeDelta.x,
                 pr.height * (anchorMax.y - anchorMin.y) + sizeDelta.y};
    return {-size.x * pivot.x, -size.y * pivot.y, size.x, size.y};
}

Vector2 RectTransform::AnchorReference(const Rect& pr) const {
    Vector2 a{anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x, anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y};
    return {pr.x + pr.width * a.x, pr.y + pr.height * a.y};
}

void RectTransform::Awake() {
    transform().MarkLayoutInput();
    // A position set before Awake wins over the template's.
    if (!placed_) SetAnchoredPosition(_anchoredPosition);
}

// An element coming or going changes its parent's layout (a group's children).
void RectTransform::OnEnable() {
    transform().MarkLayoutInput();
    engine::Transform::NoteLayoutChange();
}

void RectTransform::OnDisable() { engine::Transform::NoteLayoutChange(); }

Vector2 RectTransform::anchoredPosition() const {
    Vector3 lp = transform().localPosition();
    if (!parentRectTransform()) return {lp.x, lp.y};
    return Vector2{lp.x, lp.y} - AnchorReference(parentRect());
}

void RectTransform::SetAnchoredPosition(Vector2 p) {
    PlaceAt(p, parentRectTransform() ? AnchorReference(parentRect()) : Vector2{});
}

void RectTransform::PlaceAt(Vector2 p, Vector2 ref) {
    Vector3 lp = transform().localPosition();
    transform().SetLocalPosition({ref.x + p.x, ref.y + p.y, lp.z});
    _anchoredPosition = p;
    written_ = ref + p;
    lastReference_ = ref;
    placed_ = true;
}

void RectTransform::Sync() {
    if (parentRectTransform()) SyncIn(parentRect());
}

void RectTransform::SyncIn(const Rect& parentRect) {
    Vector3 lp = transform().localPosition();
    Vector2 cur{lp.x, lp.y};
    // An untouched Transform keeps its anchored position and follows the parent. A moved one gets
    // a new anchored position, measured from the reference in force at the last write: reference
    // 400, written 410, moved to 430 gives 30, and if the reference is now 500 the element lands
    // at 530.
    Vector2 anchored = placed_ && cur == written_ ? _anchoredPosition : cur - (placed_ ? lastReference_ : Vector2{});
    if (!placed_) anchored = _anchoredPosition;
    PlaceAt(anchored, AnchorReference(parentRect));
}

void RectTransform::SetSizeWithCurrentAnchors(Vector2 s) {
    Rect pr = parentRect();
    // Inverts RectIn: for size 500 in an 800 wide parent with anchors 0 and 1, sizeDelta is -300.
    sizeDelta = {s.x - pr.width * (anchorMax.x - anchorMin.x), s.y - pr.height * (anchorMax.y - anchorMin.y)};
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
    Rect r = rect();
    const engine::Transform& t = transform();
    out[0] = t.TransformPoint({r.x, r.y, 0});
    out[1] = t.TransformPoint({r.x, r.y + r.height, 0});
    out[2] = t.TransformPoint({r.x + r.width, r.y + r.height, 0});
    out[3] = t.TransformPoint({r.x + r.width, r.y, 0});
}

Rect RectTransform::worldRect() const {
    Vector3 c[4];
    GetWorldCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (auto& v : c) {
        x0 = std::min(x0, v.x); x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y); y1 = std::max(y1, v.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool RectTransform::ContainsScreenPoint(Vector2 p) const {
    // Uses the element's own z, so the point is taken at the element's depth before it is turned
    // into local units.
    Vector3 local = transform().InverseTransformPoint({p.x, p.y, transform().position().z});
    return rect().Contains({local.x, local.y});
}

}  // namespace ui
