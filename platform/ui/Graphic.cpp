/*
 * Works out what graphics look like and where they can be touched: final colours, the drawn part
 * of an image and the styled runs of a text. Results are computed on each call from the current
 * fields, the selectable's tint and the canvas groups above.
 */
#include "platform/ui/Graphic.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/ScrollRect.h"

namespace ui {

void Graphic::Awake() {
    if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Color Graphic::drawColor() const {
    Color c = color * tint;
    c.a *= GroupAlpha(gameObject());
    return c;
}

bool Graphic::Raycast(Vector2 p) const {
    if (!raycastTarget || !isActiveAndEnabled()) return false;
    RectTransform* r = rectTransform();
    return r && r->ContainsScreenPoint(p) && InsideMasks(gameObject(), p);
}

void Image::Awake() {
    Graphic::Awake();
    // Replaces whatever fill was set before Awake with the template field's value.
    fillAmount_ = engine::Mathf::Clamp01(_fillAmount);
}

void Image::FilledRect(Rect& local, Rect& uv) const {
    RectTransform* r = rectTransform();
    local = r ? r->rect() : Rect{};
    uv = {0, 0, 1, 1};
    if (preserveAspect && sprite && sprite->rect.width > 0 && sprite->rect.height > 0 && local.width > 0 && local.height > 0) {
        float aspect = sprite->rect.width / sprite->rect.height;
        // Shrinks the longer side and centres the result: a 100x50 sprite in a 200x200 rectangle
        // becomes 200x100, moved up by 50.
        if (local.width / local.height > aspect) {
            float w = local.height * aspect;
            local.x += (local.width - w) * 0.5f;
            local.width = w;
        } else {
            float h = local.width / aspect;
            local.y += (local.height - h) * 0.5f;
            local.height = h;
        }
    }
    if (type != Type::Filled) return;
    float f = fillAmount_;
    if (fillMethod == FillMethod::Horizontal) {
        // Position and texture shift together, so the image is cut and not squeezed: width 200 at
        // fill 0.25 from the far side leaves 50 units at offset 150, with uv.x 0.75.
        if (fillOrigin == 1) { local.x += local.width * (1 - f); uv.x = 1 - f; }
        local.width *= f;
        uv.width = f;
    } else if (fillMethod == FillMethod::Vertical) {
        if (fillOrigin == 1) { local.y += local.height * (1 - f); uv.y = 1 - f; }
        local.height *= f;
        uv.height = f;
    }
    // Radial fills keep the whole rectangle; the renderer cuts the wedge.
}

std::vector<TextRun> Text::Runs() const {
    if (!supportRichText) return {TextRun{text, drawColor(), fontSize, bold}};
    auto runs = ParseRichText(text, color, fontSize, bold);
    // Tint and group alpha are applied after parsing, so colours set by markup fade along with the
    // base colour.
    Color m = tint;
    m.a *= GroupAlpha(gameObject());
    for (auto& r : runs) r.color = r.color * m;
    return runs;
}

}  // namespace ui
