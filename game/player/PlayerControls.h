// The rig's on-screen controls: the temperature slider's bindings (press grabs the
// lever, release gives aiming back, every value change recolours the water) and the
// three weapon selection buttons, which call the player's ChangeMode with their slot
// and show the equipped weapons' icons.
#pragma once

#include <vector>

#include "game/flow/QVBehaviour.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace douse {

// On the temperature slider's object.
class TemperatureControl : public QVBehaviour, public ui::IPointerDownHandler, public ui::IPointerUpHandler {
public:
    void OnPointerDown(ui::PointerEventData& e) override;
    void OnPointerUp(ui::PointerEventData& e) override;

protected:
    void Start() override;
};

// On a weapon selection button's object.
class WeaponButton : public QVBehaviour {
public:
    int slot = 0;
    engine::Handle<ui::Image> icon;  // the weapon's picture on the button

protected:
    void Start() override;
};

// The panel of the three weapon buttons; the in-game menu shows the equipped weapons on
// them.  The button of the selected slot stands out: larger and in the highlight colour.
class WeaponButtons : public QVBehaviour {
public:
    std::vector<engine::Handle<WeaponButton>> buttons;
    engine::Color _selectedColor{1.0f, 0.79f, 0.25f, 1.0f};
    float _selectedScale = 1.12f;

    // The slot whose button is highlighted now, -1 for none.
    int highlighted() const { return highlighted_; }

protected:
    void Start() override;
    void LateUpdate() override;

private:
    std::vector<engine::Color> normalColors_;
    int highlighted_ = -1;
};

}  // namespace douse
