#include "game/player/PlayerControls.h"

#include "game/flow/Player.h"
#include "game/player/WeaponData.h"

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

void WeaponButton::Start() {
    QVBehaviour::Start();
    if (auto* b = GetComponent<ui::Button>())
        b->onClick.AddListener([this] {
            if (Player* p = player()) p->ChangeMode(slot);
        }, this);
}

void WeaponButtons::SetIcone(int i, const WeaponData& data) {
    if (i < 0 || i >= static_cast<int>(buttons.size()) || !buttons[static_cast<size_t>(i)]) return;
    WeaponButton& b = *buttons[static_cast<size_t>(i)];
    bool equipped = data.waterType != WaterProjectionType::NONE;
    if (b.icon) {
        b.icon->sprite = data.sprite;
        b.icon->gameObject().SetActive(equipped && data.sprite);
    }
    if (auto* button = b.GetComponent<ui::Button>()) button->SetInteractable(equipped);
}

}  // namespace douse
