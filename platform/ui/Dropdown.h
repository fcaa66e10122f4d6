// Dropdown: a button showing the chosen option; a tap opens the list of options
// below it (one button per option, built on the fly), a tap on an option chooses it
// and closes the list, a tap elsewhere closes it.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Selectable.h"

namespace ui {

class Dropdown : public Selectable, public IPointerClickHandler {
public:
    struct OptionData {
        std::string text;
    };
    std::vector<OptionData> options;
    engine::Handle<Text> captionText;
    engine::Event<int> onValueChanged;
    float itemHeight = 60;
    float itemFontSize = 36;
    Color listColor = Color::white();
    Color itemTextColor = Color::black();

    int value() const { return value_; }
    void SetValue(int v);
    void SetValueWithoutNotify(int v);
    void ClearOptions() { options.clear(); RefreshShownValue(); }
    void AddOptions(const std::vector<std::string>& texts);
    void RefreshShownValue();

    void Show();
    void Hide();
    bool expanded() const { return static_cast<bool>(list_); }
    // The option buttons while the list is shown.
    std::vector<Button*> items() const;

    void OnPointerClick(PointerEventData& e) override;
    void Start() override { RefreshShownValue(); }
    void OnDisable() override;

private:
    int value_ = 0;
    engine::Handle<engine::GameObject> list_, blocker_;
};

}  // namespace ui
