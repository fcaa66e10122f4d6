/*
 * Builds the option list on demand from ordinary UI objects placed under the canvas, and destroys
 * it again on a choice, a tap outside or a disable. The handle to the list doubles as the open or
 * closed state, so Show does nothing while it is live and Hide resets it. A choice passes through
 * SetValue, which clamps the index, updates the caption and reports only real changes.
 */
#include "platform/ui/Dropdown.h"

#include "platform/engine/Runtime.h"
#include "platform/ui/Canvas.h"

namespace ui {

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (auto& t : texts) options.push_back({t});
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    if (Text* t = captionText.get())
        t->text = value_ >= 0 && value_ < static_cast<int>(options.size()) ? options[static_cast<size_t>(value_)].text : "";
}

void Dropdown::SetValueWithoutNotify(int v) {
    // The empty case comes first because the clamp's upper bound would otherwise be -1.
    if (options.empty()) v = 0;
    else v = engine::Mathf::Clamp(v, 0, static_cast<int>(options.size()) - 1);
    value_ = v;
    RefreshShownValue();
}

void Dropdown::SetValue(int v) {
    int old = value_;
    SetValueWithoutNotify(v);
    // Compared after clamping: with three options and value 2, SetValue(7) ends at 2 again and no
    // event fires.
    if (value_ != old) onValueChanged.Invoke(value_);
}

void Dropdown::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    if (expanded()) Hide();
    else Show();
}

std::vector<Button*> Dropdown::items() const {
    std::vector<Button*> out;
    if (engine::GameObject* l = list_.get())
        for (engine::Transform* c : l->transform().children())
            if (auto* b = c->gameObject().GetComponent<Button>()) out.push_back(b);
    return out;
}

void Dropdown::Show() {
    if (expanded()) return;
    Canvas* canvas = GetComponentInParent<Canvas>();
    RectTransform* self = GetComponent<RectTransform>();
    if (!canvas || !self) return;
    // Brings the rectangles up to date before the dropdown's own size and position are read below.
    canvas->Layout();
    // A full-screen catcher under the list closes it on a tap outside.
    auto* blocker = new engine::GameObject("Blocker", &canvas->transform());
    auto* br = blocker->AddComponent<RectTransform>();
    br->anchorMin = {0, 0};
    br->anchorMax = {1, 1};
    br->sizeDelta = {0, 0};
    auto* bi = blocker->AddComponent<Image>();
    // Invisible, yet it still catches taps, since hit testing looks at raycastTarget and not at
    // the colour.
    bi->color = Color::clear();
    auto* bb = blocker->AddComponent<Button>();
    bb->transition = Selectable::Transition::None;
    bb->onClick.AddListener([this] { Hide(); }, this);
    blocker_ = blocker;

    auto* list = new engine::GameObject("Dropdown List", &canvas->transform());
    auto* lr = list->AddComponent<RectTransform>();
    Rect r = self->rect();
    float height = itemHeight * static_cast<float>(options.size());
    lr->sizeDelta = {r.width, height};
    // With the pivot at the top centre, placing the list at the dropdown's bottom edge makes it
    // hang downwards. Four options of height 60 give a list 240 high.
    lr->pivot = {0.5f, 1.0f};
    Vector3 bottom = self->transform().TransformPoint({r.center().x, r.y, 0});
    list->transform().SetPosition(bottom);
    list->AddComponent<Image>()->color = listColor;
    for (size_t i = 0; i < options.size(); ++i) {
        auto* item = new engine::GameObject("Item " + std::to_string(i) + ": " + options[i].text, &list->transform());
        auto* ir = item->AddComponent<RectTransform>();
        ir->anchorMin = {0, 1};
        ir->anchorMax = {1, 1};
        ir->pivot = {0.5f, 1};
        ir->sizeDelta = {0, itemHeight};
        // Offsets run down from the list's top edge: at height 60, item 2 starts at -120 and ends
        // at -180.
        ir->SetAnchoredPosition({0, -itemHeight * static_cast<float>(i)});
        auto* img = item->AddComponent<Image>();
        img->color = static_cast<int>(i) == value_ ? Color{0.85f, 0.85f, 0.85f, 1} : Color::white();
        auto* b = item->AddComponent<Button>();
        int index = static_cast<int>(i);
        // The index is captured by value, so each button keeps its own number after the loop moves
        // on.
        b->onClick.AddListener([this, index] { SetValue(index); Hide(); }, this);
        auto* label = new engine::GameObject("Item Label", &item->transform());
        auto* lrt = label->AddComponent<RectTransform>();
        lrt->anchorMin = {0, 0};
        lrt->anchorMax = {1, 1};
        lrt->sizeDelta = {-20, 0};
        auto* t = label->AddComponent<Text>();
        t->text = options[i].text;
        t->fontSize = itemFontSize;
        t->color = itemTextColor;
        t->alignment = Text::Anchor::MiddleLeft;
    }
    list_ = list;
    canvas->Layout();
}

// Can be called when nothing is open. Resetting the handles makes expanded() false at once, so
// Show can build a new list straight away.
void Dropdown::Hide() {
    if (auto* l = list_.get()) engine::Destroy(l);
    if (auto* b = blocker_.get()) engine::Destroy(b);
    list_.reset();
    blocker_.reset();
}

void Dropdown::OnDisable() {
    Selectable::OnDisable();
    if (engine::Runtime::CurrentOrNull()) Hide();
}

}  // namespace ui
