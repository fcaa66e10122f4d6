/*
 * Turns a drag into a stick: the point where it begins becomes the centre, the knob follows the
 * finger within a fixed radius, and onMove reports offset and phase. The background shows only
 * during a drag.
 */
#include "game/player/UiJoystick.h"

#include "platform/gestures/TouchProcessor.h"

namespace douse {

namespace {
// Limits the length to m and keeps the direction: (6, 8) with m = 5 becomes (3, 4).
engine::Vector2 Shortened(engine::Vector2 v, float m) {
    float len = v.magnitude();
    return len > m && len > 0 ? v * (m / len) : v;
}
}  // namespace

void UiJoystick::Awake() {
    QVBehaviour::Awake();
    if (iBg) iBg->gameObject().SetActive(false);
    pan_ = std::make_shared<gestures::PanGesture>();
    pan_->thresholdPixels = 0;
    pan_->StateUpdated.AddListener([this](gestures::Gesture& g) { OnPanStateUpdated(g); }, this);
    gestures::TouchProcessor::Instance().AddGesture(pan_);
}

void UiJoystick::OnPanStateUpdated(gestures::Gesture& gesture) {
    if (!gameObject().activeInHierarchy()) return;
    switch (gesture.state()) {
        case gestures::GestureState::Began:
            _isPan = true;
            _startPos = _pos = gesture.focus();
            UpdateJoystick(e_Action::BEGAN);
            break;
        case gestures::GestureState::Executing:
            _pos = gesture.focus();
            UpdateJoystick(e_Action::EXECUTING);
            break;
        case gestures::GestureState::Ended:
            // Skips an end whose beginning was missed because the object was inactive.
            if (_isPan) {
                _isPan = false;
                UpdateJoystick(e_Action::ENDED);
            }
            break;
        default:
            break;
    }
}

void UiJoystick::UpdateJoystick(e_Action a) {
    float scale = ScreenScaleH();
    float m = MAX_DISTANCE * scale;
    if (iBg) iBg->gameObject().SetActive(_isPan);
    // A non-static centre is dragged along: with a radius of 100 and the finger 130 away, it moves
    // 30 closer.
    if (!isStatic && engine::Vector2::Distance(_pos, _startPos) > m) _startPos = _pos + Shortened(_startPos - _pos, m);
    if (iBg) iBg->transform().SetPosition({_startPos.x, _startPos.y, 0});
    engine::Vector2 knob = _startPos + Shortened(_pos - _startPos, m);
    if (iPoint) iPoint->transform().SetPosition({knob.x, knob.y, 0});
    // Length 1 means the full radius; a static stick can report more, since only the knob is
    // limited.
    onMove.Invoke((_pos - _startPos) / scale / MAX_DISTANCE, a);
}

}  // namespace douse
