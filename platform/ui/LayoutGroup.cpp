/*
 * Computes where a group's active children go and writes it to their RectTransforms. Each Arrange
 * collects the children, settles their sizes, measures the whole content, asks AlignOffset where
 * that block starts and hands each child to Place. Separately, CurrentSettings packs the settings
 * into numbers that NoteChangedSettings compares with seen_, so plain fields can be changed
 * without a setter and still trigger a new layout.
 */
#include "platform/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Runtime.h"
#include "platform/ui/Canvas.h"

namespace ui {

// Fills slots 0 to 4 and leaves the rest zero. Subclasses continue from slot 5, so a new setting
// needs a free slot of its own, or changing it goes unnoticed.
LayoutGroup::Settings LayoutGroup::CurrentSettings() const {
    return {padding.left, padding.right, padding.top, padding.bottom, static_cast<float>(childAlignment)};
}

void LayoutGroup::NoteChangedSettings() {
    Settings now = CurrentSettings();
    if (now == seen_) return;
    seen_ = now;
    engine::Transform::NoteLayoutChange();
}

void LayoutGroup::OnEnable() {
    // Takes the present settings as seen, so the next NoteChangedSettings doesn't count the same
    // change again.
    seen_ = CurrentSettings();
    engine::Transform::NoteLayoutChange();
    engine::Runtime::Current().Service<CanvasRegistry>().Add(this);
}

void LayoutGroup::OnDisable() {
    engine::Transform::NoteLayoutChange();
    if (auto* reg = engine::Runtime::Current().FindService<CanvasRegistry>()) reg->Remove(this);
}

LayoutGroup::Settings HorizontalOrVerticalLayoutGroup::CurrentSettings() const {
    Settings s = LayoutGroup::CurrentSettings();
    s[5] = spacing;
    s[6] = static_cast<float>(childControlWidth);
    s[7] = static_cast<float>(childControlHeight);
    s[8] = static_cast<float>(childForceExpandWidth);
    s[9] = static_cast<float>(childForceExpandHeight);
    return s;
}

LayoutGroup::Settings GridLayoutGroup::CurrentSettings() const {
    Settings s = LayoutGroup::CurrentSettings();
    s[5] = cellSize.x;
    s[6] = cellSize.y;
    s[7] = spacing.x;
    s[8] = spacing.y;
    s[9] = static_cast<float>(constraint);
    s[10] = static_cast<float>(constraintCount);
    return s;
}

std::vector<RectTransform*> LayoutGroup::Children() const {
    std::vector<RectTransform*> out;
    for (engine::Transform* c : transform().children())
        if (c->gameObject().activeSelf())
            if (auto* r = c->gameObject().GetComponent<RectTransform>()) out.push_back(r);
    return out;
}

Vector2 LayoutGroup::AlignOffset(Vector2 content) const {
    auto* self = GetComponent<RectTransform>();
    Rect r = self ? self->rect() : Rect{};
    float freeW = r.width - padding.left - padding.right - content.x;
    float freeH = r.height - padding.top - padding.bottom - content.y;
    // The alignment value is a cell of a 3 by 3 table: column a % 3, row a / 3. MiddleRight is 5,
    // giving factors 1 and 0.5, so free space of 40 by 20 yields the offset (40, 10). Content
    // larger than the padded area has its free space clamped to 0 and starts at the top-left.
    int a = static_cast<int>(childAlignment);
    float fx = (a % 3) * 0.5f, fy = (a / 3) * 0.5f;
    return {std::max(0.0f, freeW) * fx, std::max(0.0f, freeH) * fy};
}

void LayoutGroup::Place(RectTransform& child, float x, float y, Vector2 s) const {
    // Anchors come first, as SetAnchoredPosition measures from them. With both at the parent's
    // top-left, sizeDelta is the full size. The y sign flips because local y grows upwards:
    // padding left 10 and top 5, a 100 by 40 child at (0, 0) and a centred pivot give (60, -25).
    child.anchorMin = child.anchorMax = {0, 1};
    child.sizeDelta = s;
    child.SetAnchoredPosition({padding.left + x + s.x * child.pivot.x, -(padding.top + y) - s.y * (1 - child.pivot.y)});
}

void HorizontalOrVerticalLayoutGroup::Arrange() {
    auto kids = Children();
    if (kids.empty()) return;
    auto* self = GetComponent<RectTransform>();
    Rect r = self ? self->rect() : Rect{};
    float innerW = r.width - padding.left - padding.right, innerH = r.height - padding.top - padding.bottom;
    bool v = vertical();
    float n = static_cast<float>(kids.size());
    std::vector<Vector2> sizes;
    for (auto* k : kids) {
        Vector2 s = k->rect().size();
        // Across the row or column either flag stretches a child to the inner size, but along it
        // both are needed to share the space. Three children in an inner height of 320 with
        // spacing 10 get (320 - 20) / 3 = 100 each.
        if (v) {
            if (childControlWidth || childForceExpandWidth) s.x = innerW;
            if (childControlHeight && childForceExpandHeight) s.y = (innerH - spacing * (n - 1)) / n;
        } else {
            if (childControlHeight || childForceExpandHeight) s.y = innerH;
            if (childControlWidth && childForceExpandWidth) s.x = (innerW - spacing * (n - 1)) / n;
        }
        sizes.push_back(s);
    }
    // The block is the sum of the sizes plus n - 1 gaps along the main axis, and the largest child
    // across it.
    Vector2 content{};
    for (auto& s : sizes) {
        if (v) { content.y += s.y; content.x = std::max(content.x, s.x); }
        else { content.x += s.x; content.y = std::max(content.y, s.y); }
    }
    (v ? content.y : content.x) += spacing * (n - 1);
    Vector2 off = AlignOffset(content);
    float pos = 0;
    for (size_t i = 0; i < kids.size(); ++i) {
        Vector2 s = sizes[i];
        if (v) {
            // Aligns a narrower child within the block: width 100 in a block of 200, centred,
            // shifts by 50.
            float x = off.x + (content.x - s.x) * ((static_cast<int>(childAlignment) % 3) * 0.5f);
            Place(*kids[i], x, off.y + pos, s);
            pos += s.y + spacing;
        } else {
            float y = off.y + (content.y - s.y) * ((static_cast<int>(childAlignment) / 3) * 0.5f);
            Place(*kids[i], off.x + pos, y, s);
            pos += s.x + spacing;
        }
    }
}

void GridLayoutGroup::Arrange() {
    auto kids = Children();
    if (kids.empty()) return;
    auto* self = GetComponent<RectTransform>();
    Rect r = self ? self->rect() : Rect{};
    int n = static_cast<int>(kids.size());
    int cols = 1;
    // A fixed row count becomes a column count by rounding up: 7 children in 3 rows need 3
    // columns. The inner maximum keeps a count of 0 from dividing by zero.
    if (constraint == Constraint::FixedColumnCount) cols = std::max(1, constraintCount);
    else if (constraint == Constraint::FixedRowCount) cols = std::max(1, (n + std::max(1, constraintCount) - 1) / std::max(1, constraintCount));
    else {
        float inner = r.width - padding.left - padding.right;
        // One spacing is added to the width because the last cell has no gap after it: 320 wide
        // with cells of 100 and gaps of 10 gives 330 / 110 = 3. The 0.001 keeps an exact fit from
        // rounding down.
        cols = std::max(1, static_cast<int>(std::floor((inner + spacing.x + 0.001f) / (cellSize.x + spacing.x))));
    }
    // Without this cap, empty columns would widen the block and shift a short row's alignment.
    cols = std::min(cols, n);
    int rows = (n + cols - 1) / cols;
    Vector2 content{cols * cellSize.x + (cols - 1) * spacing.x, rows * cellSize.y + (rows - 1) * spacing.y};
    Vector2 off = AlignOffset(content);
    for (int i = 0; i < n; ++i) {
        int cx = i % cols, cy = i / cols;
        Place(*kids[static_cast<size_t>(i)], off.x + cx * (cellSize.x + spacing.x), off.y + cy * (cellSize.y + spacing.y), cellSize);
    }
}

}  // namespace ui
