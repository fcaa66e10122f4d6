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

// The panel of the three weapon buttons; the in-game menu shows the equipped weapons on them.
class WeaponButtons : public QVBehaviour {
public:
    std::vector<engine::Handle<WeaponButton>> buttons;
};

}  // namespace douse
