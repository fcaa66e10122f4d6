// DOTween-style shortcuts on placements.  Each tween targets the Transform, so
// DOKill(transform) / DOComplete(transform) reach it, and it dies quietly with the
// transform's object.  Positions and rotations in world space unless named Local.
#pragma once

#include "platform/engine/Transform.h"
#include "platform/tween/Effects.h"

namespace tween {

Tween DOMove(engine::Transform& t, engine::Vector3 end, float duration, bool snapping = false);
Tween DOMoveX(engine::Transform& t, float end, float duration, bool snapping = false);
Tween DOMoveY(engine::Transform& t, float end, float duration, bool snapping = false);
Tween DOMoveZ(engine::Transform& t, float end, float duration, bool snapping = false);
Tween DOLocalMove(engine::Transform& t, engine::Vector3 end, float duration, bool snapping = false);
Tween DOLocalMoveX(engine::Transform& t, float end, float duration, bool snapping = false);
Tween DOLocalMoveY(engine::Transform& t, float end, float duration, bool snapping = false);
Tween DOLocalMoveZ(engine::Transform& t, float end, float duration, bool snapping = false);

// Euler targets in degrees (Fast: the shortest way on each axis).
Tween DORotate(engine::Transform& t, engine::Vector3 endEuler, float duration, RotateMode mode = RotateMode::Fast);
Tween DOLocalRotate(engine::Transform& t, engine::Vector3 endEuler, float duration,
                    RotateMode mode = RotateMode::Fast);
Tween DORotateQuaternion(engine::Transform& t, engine::Quaternion end, float duration);
Tween DOLocalRotateQuaternion(engine::Transform& t, engine::Quaternion end, float duration);

// Local scale.
Tween DOScale(engine::Transform& t, engine::Vector3 end, float duration);
Tween DOScale(engine::Transform& t, float uniformEnd, float duration);
Tween DOScaleX(engine::Transform& t, float end, float duration);
Tween DOScaleY(engine::Transform& t, float end, float duration);
Tween DOScaleZ(engine::Transform& t, float end, float duration);

Tween DOJump(engine::Transform& t, engine::Vector3 end, float jumpPower, int numJumps, float duration,
             bool snapping = false);
Tween DOLocalJump(engine::Transform& t, engine::Vector3 end, float jumpPower, int numJumps, float duration,
                  bool snapping = false);

// Punches and shakes of the local placement.
Tween DOPunchPosition(engine::Transform& t, engine::Vector3 punch, float duration, int vibrato = 10,
                      float elasticity = 1.0f, bool snapping = false);
Tween DOPunchRotation(engine::Transform& t, engine::Vector3 punch, float duration, int vibrato = 10,
                      float elasticity = 1.0f);
Tween DOPunchScale(engine::Transform& t, engine::Vector3 punch, float duration, int vibrato = 10,
                   float elasticity = 1.0f);
Tween DOShakePosition(engine::Transform& t, float duration, float strength = 1.0f, int vibrato = 10,
                      float randomness = 90.0f, bool snapping = false, bool fadeOut = true);
Tween DOShakeRotation(engine::Transform& t, float duration, float strength = 90.0f, int vibrato = 10,
                      float randomness = 90.0f, bool fadeOut = true);
Tween DOShakeScale(engine::Transform& t, float duration, float strength = 1.0f, int vibrato = 10,
                   float randomness = 90.0f, bool fadeOut = true);

// Every tween of a target: killed (kill callbacks run; complete: ended first with
// callbacks), or sent to its end (endless loops are left alone).  They return how
// many tweens they reached.
int DOKill(const engine::Transform& t, bool complete = false);
int DOComplete(const engine::Transform& t, bool withCallbacks = false);
int Kill(const engine::Object* target, bool complete = false);
int Complete(const engine::Object* target, bool withCallbacks = false);
int KillById(const void* targetId, bool complete = false);

}  // namespace tween
