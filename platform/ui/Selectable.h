// Controls: Selectable (interactable flag and colour tint of a target graphic),
// Button (click event), Toggle (on/off with change event), Slider (value in a range
// with change event).  Change events fire once per actual change of the value;
// the ...WithoutNotify setters change the value silently.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/Graphic.h"

namespace ui {

struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

class Selectable : public engine::Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    enum class Transition { None = 0, ColorTint = 1 };
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    engine::Handle<Graphic> targetGraphic;

    bool interactable() const { return interactable_; }
    void SetInteractable(bool v) { interactable_ = v; ApplyTint(); }
    bool _interactable = true;  // template field
    // Interactable and not switched off by a canvas group above.
    bool IsInteractable() const;
    bool pressed() const { return pressed_; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void Awake() override;
    void OnEnable() override { ApplyTint(); }
    void OnDisable() override { pressed_ = false; ApplyTint(); }
    void LateUpdate() override { ApplyTint(); }

protected:
    void ApplyTint();
    bool interactable_ = true;
    bool pressed_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    engine::Event<> onClick;
    void OnPointerClick(PointerEventData& e) override;
    // Same as a tap.
    void Press();
};

class Toggle : public Selectable, public IPointerClickHandler {
public:
    engine::Event<bool> onValueChanged;
    // Shown while on (its alpha follows the state).
    engine::Handle<Graphic> graphic;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool v);
    void SetIsOnWithoutNotify(bool v);
    bool _isOn = false;  // template field

    void OnPointerClick(PointerEventData& e) override;
    void Awake() override;
    void OnEnable() override;

private:
    void ShowGraphic();
    bool isOn_ = false;
};

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
    Direction direction = Direction::LeftToRight;
    float minValue = 0, maxValue = 1;
    bool wholeNumbers = false;
    engine::Event<float> onValueChanged;
    // The fill stretches from the start to the value; the handle sits at the value.
    engine::Handle<RectTransform> fillRect;
    engine::Handle<RectTransform> handleRect;

    float value() const { return value_; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * t); }
    float _value = 0;  // template field

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override {}
    void Awake() override;
    void OnEnable() override;

private:
    float Clamp(float v) const;
    void UpdateVisuals();
    void SetFromPointer(Vector2 screen);
    float value_ = 0;
};

}  // namespace ui
