// ButtonCooldown: after a press its button stays disabled for `_cooldown` seconds, the
// fill images filling up and the transparent ones dimmed meanwhile; a change of game
// state ends a running cool-down at the next frame.
#pragma once

#include <vector>

#include "game/flow/Game.h"
#include "game/flow/QVBehaviour.h"

namespace ui {
class Button;
class Image;
}  // namespace ui

namespace douse {

class ButtonCooldown : public QVBehaviour {
public:
    float _cooldown = 5;
    bool _resetOnStateChange = true;
    std::vector<engine::Handle<ui::Image>> _imagesFill;
    std::vector<engine::Handle<ui::Image>> _imagesTransparent;
    engine::Handle<ui::Button> _button;
    float _time = 0;
    bool _coolingDown = false;

    // Bound next to the button's own action.
    void OnClickCooldown();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void ResetCooldown(Game::States state);
};

}  // namespace douse
