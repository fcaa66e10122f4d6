// UiJoystick: an on-screen joystick.  Its own pan gesture drives a base image and a
// knob image and raises onMove with the direction (1 = the knob at its limit).  Works
// only while its object is active; the game state is not consulted.
#pragma once

#include <memory>

#include "game/flow/QVBehaviour.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/gestures/PanGesture.h"
#include "platform/ui/Graphic.h"

namespace douse {

enum class e_Action { BEGAN = 0, EXECUTING = 1, ENDED = 2 };

class UiJoystick : public QVBehaviour {
public:
    // Largest knob distance from the base, in reference pixels.
    static inline float MAX_DISTANCE = 200;

    bool isStatic = false;
    engine::Handle<ui::Image> iBg;
    engine::Handle<ui::Image> iPoint;

    std::shared_ptr<gestures::PanGesture>& pan() { return pan_; }
    void SetPan(std::shared_ptr<gestures::PanGesture> p) { pan_ = std::move(p); }

    engine::Event<engine::Vector2, e_Action> onMove;
    engine::Event<engine::Vector2, e_Action> onMoveV3;  // never raised

    bool _isPan = false;
    engine::Vector2 _startPos{0, 0};
    engine::Vector2 _pos{0, 0};

protected:
    void Awake() override;

private:
    void OnPanStateUpdated(gestures::Gesture& gesture);
    void UpdateJoystick(e_Action a);
    std::shared_ptr<gestures::PanGesture> pan_;
};

}  // namespace douse
