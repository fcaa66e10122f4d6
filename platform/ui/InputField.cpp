/*
 * Hands typed text to the one focused field and keeps that field's label and placeholder in step
 * with its text. A field gains focus through ActivateInputField, which registers it with TextInput
 * and the event system. Pump then drains the display's queue through Type, Backspace and Submit,
 * and the edits end in SetText. DeactivateInputField undoes both registrations and reports the
 * final text through onEndEdit.
 */
#include "platform/ui/InputField.h"

#include "platform/render/Display.h"
#include "platform/ui/EventSystem.h"

namespace ui {

namespace {
// Number of UTF-8 code points.
size_t Utf8Length(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}
void PopUtf8(std::string& s) {
    while (!s.empty()) {
        // Continuation bytes (10xxxxxx) go until a lead or ASCII byte has gone too: for C3 A9, A9
        // is dropped and the loop goes on, then C3 ends it.
        unsigned char c = static_cast<unsigned char>(s.back());
        s.pop_back();
        if ((c & 0xC0) != 0x80) break;
    }
}
}  // namespace

void TextInput::Focus(InputField* f) {
    InputField* old = focused_.get();
    if (old == f) return;
    // Set before the old field is deactivated, so that its Blur finds another field here and
    // returns. The keyboard then stays up while focus moves from field to field.
    focused_ = f;
    if (old) old->DeactivateInputField();
    if (!old) {
        if (onStart) onStart();
        else if (auto* d = runtime_.FindService<render::Display>()) d->StartTextInput();
    }
}

void TextInput::Blur(InputField* f) {
    if (focused_.get() != f) return;
    focused_.reset();
    if (onStop) onStop();
    else if (auto* d = runtime_.FindService<render::Display>()) d->StopTextInput();
}

void TextInput::Pump() {
    auto* q = runtime_.FindService<render::TextInputQueue>();
    if (!q) return;
    if (!q->text.empty()) Type(q->text);
    // Submit comes last because it drops the focus, and later edits would find no field. The queue
    // is cleared even when nothing is focused, so old typing can't reach a field focused later.
    for (int i = 0; i < q->backspaces; ++i) Backspace();
    if (q->submitted) Submit();
    q->Clear();
}

void TextInput::Type(const std::string& utf8) {
    InputField* f = focused_.get();
    if (!f || !f->IsInteractable()) return;
    std::string t = f->text_;
    for (size_t i = 0; i < utf8.size();) {
        size_t len = 1;
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the length, so a character is added whole: C3 means 2 bytes. The
        // limit counts code points: with limit 3 and "ab" present, typing "cd" adds just the c.
        if (c >= 0xF0) len = 4;
        else if (c >= 0xE0) len = 3;
        else if (c >= 0xC0) len = 2;
        if (f->characterLimit > 0 && Utf8Length(t) >= static_cast<size_t>(f->characterLimit)) break;
        t += utf8.substr(i, len);
        i += len;
    }
    f->SetText(t);
}

void TextInput::Backspace() {
    InputField* f = focused_.get();
    if (!f || f->text_.empty()) return;
    std::string t = f->text_;
    PopUtf8(t);
    f->SetText(t);
}

void TextInput::Submit() {
    if (InputField* f = focused_.get()) f->DeactivateInputField();
}

void InputField::Awake() {
    Selectable::Awake();
    text_ = _text;
    Refresh();
}

void InputField::Refresh() {
    if (Text* t = textComponent.get()) t->text = text_;
    if (Graphic* p = placeholder.get()) p->SetEnabled(text_.empty());
}

void InputField::SetTextWithoutNotify(std::string t) {
    text_ = std::move(t);
    Refresh();
}

void InputField::SetText(std::string t) {
    if (t == text_) return;
    SetTextWithoutNotify(std::move(t));
    onValueChanged.Invoke(text_);
}

void InputField::ActivateInputField() {
    if (focused_ || !IsInteractable()) return;
    // Set first, so a nested call returns at the guard above.
    focused_ = true;
    if (auto* rt = engine::Runtime::CurrentOrNull()) rt->Service<TextInput>().Focus(this);
    if (auto* es = EventSystem::current()) es->SetSelectedGameObject(&gameObject());
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared first: if dropping the selection leads to OnDeselect, that call returns at once and
    // onEndEdit fires a single time.
    focused_ = false;
    if (auto* rt = engine::Runtime::CurrentOrNull())
        if (auto* ti = rt->FindService<TextInput>()) ti->Blur(this);
    if (auto* es = EventSystem::current())
        if (es->currentSelectedGameObject() == &gameObject()) es->SetSelectedGameObject(nullptr);
    onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled()) return;
    ActivateInputField();
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    DeactivateInputField();
}

}  // namespace ui
