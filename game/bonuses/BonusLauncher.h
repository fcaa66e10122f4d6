// BonusLauncher: the action of an in-game bonus button.  A press during play puts one
// copy of its template into the level ahead of the rig: placed on the floor (a bottle)
// or thrown along the aim (a maelstrom), as the throwing force says.  The rest between
// presses is the `ButtonCooldown` on the same button.
#pragma once

#include "game/flow/QVBehaviour.h"
#include "platform/engine/Template.h"

namespace ui {
class Button;
}

namespace douse {

class BonusLauncher : public QVBehaviour {
public:
    engine::TemplateRef _prefab;
    engine::Handle<ui::Button> _button;  // the button on the same object when not set
    float _distance = 6;                 // ahead of the body, along the floor
    float _height = 0;                   // above the body's feet
    float _throwingForce = 0;            // 0 places it; more throws it along the aim

    // The press: ignored outside play.  Returns what was put into the level.
    engine::GameObject* Launch();

protected:
    void Start() override;
};

}  // namespace douse
