/*
 * Counts a cool-down in _time, which runs from 0 up to _cooldown, while _coolingDown remembers
 * that the visuals and the button still have to be restored. A click starts the count and Update
 * finishes it.
 */
#include "game/ui/ButtonCooldown.h"

#include "platform/engine/Time.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace douse {

void ButtonCooldown::Awake() {
    QVBehaviour::Awake();
    if (_resetOnStateChange)
        if (Game* g = game()) g->onStateChange.AddListener([this](Game::States s) { ResetCooldown(s); }, this);
}

void ButtonCooldown::Start() {
    QVBehaviour::Start();
    _button = GetComponent<ui::Button>();
    if (_button) {
        _button->SetInteractable(true);
        _button->onClick.AddListener([this] { OnClickCooldown(); }, this);
    }
    // Starting at the full value means no cool-down is running until the first click.
    _time = _cooldown;
}

void ButtonCooldown::OnClickCooldown() {
    if (_button) _button->SetInteractable(false);
    _time = 0;
    _coolingDown = true;
    for (auto& img : _imagesTransparent)
        if (img) img->color.a /= 1.5f;
}

void ButtonCooldown::Update() {
    // The fill is the elapsed share: 2 s of 5 gives 0.4. A _cooldown of 0 skips this branch, and
    // with it the division.
    if (_time < _cooldown) {
        _time += engine::Time::deltaTime();
        for (auto& img : _imagesFill)
            if (img) img->SetFillAmount(_time * (1.0f / _cooldown));
    } else if (_coolingDown) {
        // Undoes the dimming of the click, for example 0.9 to 0.6 and back to 0.9. Clearing
        // _coolingDown makes this happen once; otherwise alpha would grow each frame.
        for (auto& img : _imagesTransparent)
            if (img) img->color.a *= 1.5f;
        _coolingDown = false;
        if (_button) _button->SetInteractable(true);
    }
}

void ButtonCooldown::ResetCooldown(Game::States) {
    // _coolingDown is left as it is, so that the next Update restores the alpha and the button.
    _time = _cooldown;
    for (auto& img : _imagesFill)
        if (img) img->SetFillAmount(1);
}

}  // namespace douse
