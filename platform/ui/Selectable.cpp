/*
 * Keeps the state of the touch controls and shows it through tints, alpha and anchors. Pointer
 * handlers check that the control is interactable before they act, then go through the same
 * setters that code calls, so a tap and a call have equal effect. The setters store the new value
 * and refresh the visuals before they fire the change event, so listeners see the finished state.
 * Tints are recomputed in each LateUpdate, which picks up a canvas group switched off above the
 * control.
 */
#include "platform/ui/Selectable.h"

#include <cmath>

#include "platform/ui/Canvas.h"

namespace ui {

void Selectable::Awake() {
    interactable_ = _interactable;
    // A graphic assigned beforehand wins; otherwise the control tints the one on its own object.
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

bool Selectable::IsInteractable() const { return interactable_ && GroupInteractable(gameObject()); }

void Selectable::ApplyTint() {
    Graphic* g = targetGraphic.get();
    if (!g) return;
    if (transition != Transition::ColorTint) { g->tint = Color::white(); return; }
    // Disabled is tested before pressed, so a control switched off while held shows the disabled
    // colour.
    if (!IsInteractable()) g->tint = colors.disabledColor;
    else if (pressed_) g->tint = colors.pressedColor;
    else g->tint = colors.normalColor;
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    pressed_ = true;
    ApplyTint();
}

void Selectable::OnPointerUp(PointerEventData&) {
    // Cleared without asking IsInteractable, so a control disabled during the press does not stay
    // pressed.
    pressed_ = false;
    ApplyTint();
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Toggle::Awake() {
    Selectable::Awake();
    // Copied directly, so the starting state fires no change event.
    isOn_ = _isOn;
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.get()) g->color.a = isOn_ ? 1.0f : 0.0f;
}

void Toggle::SetIsOnWithoutNotify(bool v) {
    isOn_ = v;
    ShowGraphic();
}

void Toggle::SetIsOn(bool v) {
    if (v == isOn_) return;
    SetIsOnWithoutNotify(v);
    onValueChanged.Invoke(v);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Slider::Awake() {
    Selectable::Awake();
    value_ = Clamp(_value);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

float Slider::Clamp(float v) const {
    // Sorting the bounds lets minValue be greater than maxValue.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = engine::Mathf::Clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

float Slider::normalizedValue() const {
    if (minValue == maxValue) return 0;
    return engine::Mathf::InverseLerp(minValue, maxValue, value_);
}

void Slider::SetValueWithoutNotify(float v) {
    value_ = Clamp(v);
    UpdateVisuals();
}

void Slider::SetValue(float v) {
    float c = Clamp(v);
    // Compared after clamping and rounding: with whole numbers and a value of 7, setting 7.3 gives
    // 7 again and fires nothing.
    if (c == value_) return;
    value_ = c;
    UpdateVisuals();
    onValueChanged.Invoke(value_);
}

void Slider::UpdateVisuals() {
    float t = normalizedValue();
    bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    int axis = vertical ? 1 : 0;
    // Writes only the axis the slider runs along; the anchors of the other axis stay as laid out.
    auto set = [&](Vector2& v, float x) { (axis ? v.y : v.x) = x; };
    if (RectTransform* f = fillRect.get()) {
        // At t = 0.3 a reversed fill spans 0.7 to 1, and a normal one 0 to 0.3.
        if (reverse) { set(f->anchorMin, 1 - t); set(f->anchorMax, 1); }
        else { set(f->anchorMin, 0); set(f->anchorMax, t); }
    }
    if (RectTransform* h = handleRect.get()) {
        float p = reverse ? 1 - t : t;
        set(h->anchorMin, p);
        set(h->anchorMax, p);
    }
}

void Slider::SetFromPointer(Vector2 screen) {
    RectTransform* area = nullptr;
    // The parent of the fill is the track. The fill itself changes size with the value, so it
    // cannot serve as the measure.
    if (RectTransform* f = fillRect.get()) area = f->parentRectTransform();
    if (!area) if (RectTransform* h = handleRect.get()) area = h->parentRectTransform();
    if (!area) area = GetComponent<RectTransform>();
    if (!area) return;
    Vector3 local = area->transform().InverseTransformPoint({screen.x, screen.y, 0});
    Rect r = area->rect();
    bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    float t = vertical ? (r.height > 0 ? (local.y - r.y) / r.height : 0) : (r.width > 0 ? (local.x - r.x) / r.width : 0);
    t = engine::Mathf::Clamp01(t);
    // Mirrors the position back, the inverse of what UpdateVisuals does for reversed directions.
    if (reverse) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (!IsInteractable()) return;
    SetFromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetFromPointer(e.position);
}

}  // namespace ui
