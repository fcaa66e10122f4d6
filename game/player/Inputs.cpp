/*
 * Adds a zero-threshold pan to the shared touch processor at start and passes its Executing
 * updates on to the static OnSwipe event, which the player's aiming listens to.
 */
#include "game/player/Inputs.h"

#include "game/flow/Game.h"
#include "platform/gestures/TouchProcessor.h"

namespace douse {

void Inputs::Start() {
    QVBehaviour::Start();
    _pan = std::make_shared<gestures::PanGesture>();
    _pan->thresholdPixels = 0;
    _pan->StateUpdated.AddListener([this](gestures::Gesture& g) { OnPanStateUpdated(g); }, this);
    auto& touches = gestures::TouchProcessor::Instance();
    touches.AddGesture(_pan);
    touches.SetShowTouches(false);
}

void Inputs::OnPanStateUpdated(gestures::Gesture& gesture) {
    Game* g = game();
    // Drags made while no level is being played stop here.
    if (!g || g->state() != Game::States::Playing) return;
    if (gesture.state() != gestures::GestureState::Executing) return;
    OnSwipe.Invoke(*_pan);
}

}  // namespace douse
