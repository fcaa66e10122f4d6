/*
 * Runs the door as a two-state machine with timed swings. OpenDoor and CloseDoor merely start a
 * swing; MoveDoor advances it each Update and changes doorState and _isVulnerable when it ends.
 * The automatic timers sit on top, calling the same two methods, and MoveDoor rearms them by
 * zeroing the timer of the state just reached.
 */
#include "game/enemies/FurnaceController.h"

#include "game/flow/Game.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/physics/Rigidbody.h"

namespace douse {

engine::Quaternion FurnaceController::OpenPose() { return engine::Quaternion::Euler(-90, 0, 0); }

void FurnaceController::Update() {
    float dt = engine::Time::deltaTime();
    Game* g = game();
    if (_autoDoor && g && g->state() == Game::States::Playing) AutoDoorTimers(dt);
    MoveDoor(dt);
}

void FurnaceController::AutoDoorTimers(float dt) {
    // A timer that reaches its limit is held there, which stops it from firing again during the
    // swing it started. With the default 2 s, the close timer stays at 2 until the door has shut
    // and opened once more.
    if (doorState == DoorState::OPEN && _timeToCloseDoor < _timeToCloseDoorMax) {
        _timeToCloseDoor += dt;
        if (_timeToCloseDoor > _timeToCloseDoorMax) {
            _timeToCloseDoor = _timeToCloseDoorMax;
            CloseDoor();
        }
        return;
    }
    if (_timeToOpenDoor < _timeToOpenDoorMax) {
        _timeToOpenDoor += dt;
        if (_timeToOpenDoor > _timeToOpenDoorMax) {
            _timeToOpenDoor = _timeToOpenDoorMax;
            OpenDoor();
        }
    }
}

void FurnaceController::OpenDoor() {
    engine::Log::Debug("open door", &gameObject());
    _isDoorMoving = true;
    _timerToMoveDoor = 0;
    _doorTargetedRotation = OpenPose();
}

void FurnaceController::CloseDoor() {
    engine::Log::Debug("close door", &gameObject());
    _isDoorMoving = true;
    _timerToMoveDoor = 0;
    _doorTargetedRotation = engine::Quaternion::identity();
}

void FurnaceController::MoveDoor(float dt) {
    if (!_isDoorMoving) return;
    bool ended = false;
    _timerToMoveDoor += dt;
    // Clamping makes the last pose exact: with 0.8 s, a timer at 0.4 gives t = 0.5, and one at
    // 0.83 is cut back to 0.8, so t = 1.
    if (_timerToMoveDoor > _timerToMoveDoorMax) {
        _timerToMoveDoor = _timerToMoveDoorMax;
        _isDoorMoving = false;
        ended = true;
    }
    // A zero duration goes straight to the final pose instead of dividing by zero.
    float t = _timerToMoveDoorMax > 0 ? _timerToMoveDoor / _timerToMoveDoorMax : 1.0f;
    if (engine::GameObject* pivot = _doorPivot.get()) {
        engine::Quaternion pose = doorState == DoorState::CLOSED
                                      ? engine::Quaternion::Slerp(engine::Quaternion::identity(), _doorTargetedRotation, t)
                                      : engine::Quaternion::Slerp(OpenPose(), engine::Quaternion::identity(), t);
        pivot->transform().SetLocalRotation(pose);
    }
    if (!ended) return;
    // Vulnerability follows the finished swing, so the furnace is still protected while opening
    // and still exposed while closing.
    if (doorState == DoorState::CLOSED) {
        doorState = DoorState::OPEN;
        _isVulnerable = true;
        _timeToCloseDoor = 0;
    } else {
        doorState = DoorState::CLOSED;
        _isVulnerable = false;
        _timeToOpenDoor = 0;
    }
}

void FurnaceController::Die() {
    engine::GameObject* fire = _fireVFX.get();
    if (fire) fire->SetActive(false);
    if (engine::GameObject* smoke = _smokeVFX.get()) {
        // The smoke takes over the flame's position before it is shown; with no flame object it
        // appears where it already is.
        if (fire) smoke->transform().SetPosition(fire->transform().position());
        smoke->SetActive(true);
    }
}

void FurnaceController::BreakDoor() {
    engine::GameObject* pivot = _doorPivot.get();
    if (engine::Rigidbody* rb = pivot ? pivot->GetComponent<engine::Rigidbody>() : nullptr) rb->SetIsKinematic(false);
}

}  // namespace douse
