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

void WeaponButton::Start() {
    QVBehaviour::Start();
    if (auto* b = GetComponent<ui::Button>())
        b->onClick.AddListener([this] {
            if (Player* p = player()) p->ChangeMode(slot);
        }, this);
}

}  // namespace douse
