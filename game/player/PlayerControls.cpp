/*
 * Connects the slider and the weapon buttons to the player, which is looked up at each event, so
 * input without a player does nothing. The button panel is not told of weapon changes; it reads
 * the selected slot every frame.
 */
#include "game/player/PlayerControls.h"

#include "game/player/Player.h"

namespace douse {

void TemperatureControl::Start() {
    QVBehaviour::Start();
    if (auto* s = GetComponent<ui::Slider>())
        s->onValueChanged.AddListener([this](float) {
            if (Player* p = player()) p->ChangeWaterHeat();
        }, this);
}

void TemperatureControl::OnPointerDown(ui::PointerEventData&) {
    if (Player* p = player()) p->ChangeHandAngle();
}

void TemperatureControl::OnPointerUp(ui::PointerEventData&) {
    if (Player* p = player()) p->LeaveHandle();
}

void WeaponButtons::Start() {
    QVBehaviour::Start();
    for (auto& b : buttons) {
        ui::Image* img = b ? b->GetComponent<ui::Image>() : nullptr;
        // Adds an entry even for a missing button or image, so that indexes match the button list.
        normalColors_.push_back(img ? img->color : engine::Color::white());
    }
}

void WeaponButtons::LateUpdate() {
    Player* p = player();
    // Rebuilt each frame, so it stays -1 when the selected slot has no button or its button is not
    // interactable.
    highlighted_ = -1;
    for (size_t i = 0; i < buttons.size(); ++i) {
        WeaponButton* b = buttons[i].get();
        if (!b) continue;
        auto* button = b->GetComponent<ui::Button>();
        bool selected = p && b->slot == p->currentMode && button && button->interactable();
        if (selected) highlighted_ = b->slot;
        if (auto* img = b->GetComponent<ui::Image>(); img && i < normalColors_.size())
            img->color = selected ? _selectedColor : normalColors_[i];
        float s = selected ? _selectedScale : 1.0f;
        b->transform().SetLocalScale({s, s, 1});
    }
}

void WeaponButton::Start() {
    QVBehaviour::Start();
    if (auto* b = GetComponent<ui::Button>())
        b->onClick.AddListener([this] {
            if (Player* p = player()) p->ChangeMode(slot);
        }, this);
}

}  // namespace douse
