// FurnaceController: a furnace's hinged door.  A move swings the door over
// _timerToMoveDoorMax seconds; the furnace is vulnerable while the door is open.  In
// automatic mode the door stays shut 3 s, opens, stays open 2 s and shuts again, in
// play only.  The direction of a move is set by the state it starts from.
#pragma once

#include "game/flow/QVBehaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace douse {

class FurnaceController : public QVBehaviour {
public:
    enum class DoorState { OPEN = 0, CLOSED = 1 };

    engine::Handle<engine::GameObject> _fireVFX;
    engine::Handle<engine::GameObject> _smokeVFX;
    bool _isVulnerable = false;
    engine::Handle<engine::GameObject> _doorPivot;
    DoorState doorState = DoorState::CLOSED;
    bool _isDoorMoving = false;
    bool _autoDoor = false;
    engine::Quaternion _doorTargetedRotation = engine::Quaternion::identity();
    float _timerToMoveDoor = 0;
    float _timerToMoveDoorMax = 0.8f;
    float _timeToOpenDoor = 0;
    float _timeToOpenDoorMax = 3;
    float _timeToCloseDoor = 0;
    float _timeToCloseDoorMax = 2;

    bool IsVulnerable() const { return _isVulnerable; }
    void SetAutoDoor(bool on) { _autoDoor = on; }

    void OpenDoor();
    void CloseDoor();
    // Flame off, smoke on at its place.
    void Die();
    // Lets the door fall under physics.
    void BreakDoor();

    static engine::Quaternion OpenPose();

protected:
    void Update() override;

private:
    void AutoDoorTimers(float dt);
    void MoveDoor(float dt);
};

}  // namespace douse
