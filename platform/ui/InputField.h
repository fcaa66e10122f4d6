// InputField: an editable line of text.  A tap selects it and starts text input
// (the on-screen keyboard on touch devices); typed text arrives through the
// TextInput service, fed from the display's text events every frame.  A tap
// elsewhere, or Enter, ends editing.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/Runtime.h"
#include "platform/ui/Selectable.h"

namespace ui {

class InputField;

// Per-runtime bridge between the window's text events and the focused field.
class TextInput {
public:
    explicit TextInput(engine::Runtime& runtime) : runtime_(runtime) {}
    // Show / hide the keyboard; by default the display's text input is switched.
    std::function<void()> onStart, onStop;
    // Moves the text typed on the display (render::TextInputQueue) to the focused field;
    // the event system calls it every frame.
    void Pump();
    // Called by the window layer for SDL_TEXTINPUT, Backspace and Enter.
    void Type(const std::string& utf8);
    void Backspace();
    void Submit();
    InputField* focused() const { return focused_.get(); }
    bool active() const { return static_cast<bool>(focused_); }

private:
    friend class InputField;
    void Focus(InputField* f);
    void Blur(InputField* f);
    engine::Runtime& runtime_;
    engine::Handle<InputField> focused_;
};

class InputField : public Selectable, public IPointerClickHandler, public IDeselectHandler {
public:
    engine::Handle<Text> textComponent;
    engine::Handle<Graphic> placeholder;
    int characterLimit = 0;  // 0: no limit
    engine::Event<std::string> onValueChanged;
    engine::Event<std::string> onEndEdit;

    const std::string& text() const { return text_; }
    void SetText(std::string t);
    void SetTextWithoutNotify(std::string t);
    std::string _text;  // template field
    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();

    void OnPointerClick(PointerEventData& e) override;
    void OnDeselect() override { DeactivateInputField(); }
    void Awake() override;
    void OnDisable() override;

private:
    friend class TextInput;
    void Refresh();
    bool focused_ = false;
    std::string text_;
};

}  // namespace ui
