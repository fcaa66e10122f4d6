/*
 * Wraps parts of a Transform (position, rotation or scale) in getter and setter closures, passes
 * them to the value and shaped tween builders, and sets the Transform as the target of the result.
 * The single-axis forms share Axis, which turns a vector accessor into a float one. The kill and
 * complete functions go the other way: they hand an address to the TweenManager, which looks up
 * the tweens by it.
 */
#include "platform/tween/Shortcuts.h"

#include "platform/engine/GameObject.h"

namespace tween {

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

namespace {
// These accessors capture the Transform by reference, so they act on the live object and must not
// be called after it is gone.
Getter<Vector3> WorldPosition(Transform& t) { return [&t] { return t.position(); }; }
Setter<Vector3> SetWorldPosition(Transform& t) { return [&t](Vector3 v) { t.SetPosition(v); }; }
Getter<Vector3> LocalPosition(Transform& t) { return [&t] { return t.localPosition(); }; }
Setter<Vector3> SetLocalPosition(Transform& t) { return [&t](Vector3 v) { t.SetLocalPosition(v); }; }
Getter<Vector3> LocalScale(Transform& t) { return [&t] { return t.localScale(); }; }
Setter<Vector3> SetLocalScale(Transform& t) { return [&t](Vector3 v) { t.SetLocalScale(v); }; }

// One axis of a vector placement; the other axes keep whatever they hold at each update.
Tween Axis(Transform& t, Getter<Vector3> get, Setter<Vector3> set, int axis, float end, float duration,
           bool snapping) {
    // get is copied, not moved, because the setter below needs it as well.
    Getter<float> g = [get, axis] { return get()[axis]; };
    // The whole vector is read again just before one component is replaced. This lets DOMoveX and
    // DOMoveY run on one Transform at the same time without either undoing the other.
    Setter<float> s = [get, set, axis](float v) {
        Vector3 p = get();
        p[axis] = v;
        set(p);
    };
    return To<float>(std::move(g), std::move(s), end, duration, snapping).SetTarget(t);
}
}  // namespace

Tween DOMove(Transform& t, Vector3 end, float duration, bool snapping) {
    return To<Vector3>(WorldPosition(t), SetWorldPosition(t), end, duration, snapping).SetTarget(t);
}
// The number passed to Axis is the component's index: 0 for x, 1 for y, 2 for z.
Tween DOMoveX(Transform& t, float end, float duration, bool snapping) {
    return Axis(t, WorldPosition(t), SetWorldPosition(t), 0, end, duration, snapping);
}
Tween DOMoveY(Transform& t, float end, float duration, bool snapping) {
    return Axis(t, WorldPosition(t), SetWorldPosition(t), 1, end, duration, snapping);
}
Tween DOMoveZ(Transform& t, float end, float duration, bool snapping) {
    return Axis(t, WorldPosition(t), SetWorldPosition(t), 2, end, duration, snapping);
}
// Works on the position relative to the parent, so a parent that moves meanwhile carries the
// motion along.
Tween DOLocalMove(Transform& t, Vector3 end, float duration, bool snapping) {
    return To<Vector3>(LocalPosition(t), SetLocalPosition(t), end, duration, snapping).SetTarget(t);
}
Tween DOLocalMoveX(Transform& t, float end, float duration, bool snapping) {
    return Axis(t, LocalPosition(t), SetLocalPosition(t), 0, end, duration, snapping);
}
Tween DOLocalMoveY(Transform& t, float end, float duration, bool snapping) {
    return Axis(t, LocalPosition(t), SetLocalPosition(t), 1, end, duration, snapping);
}
Tween DOLocalMoveZ(Transform& t, float end, float duration, bool snapping) {
    return Axis(t, LocalPosition(t), SetLocalPosition(t), 2, end, duration, snapping);
}

// Interpolates three Euler angles, not the rotation itself, so mode can choose between the short
// way and full turns on each axis.
Tween DORotate(Transform& t, Vector3 endEuler, float duration, RotateMode mode) {
    return RotateEuler([&t] { return t.rotation(); }, [&t](Quaternion q) { t.SetRotation(q); }, endEuler, duration,
                       mode)
        .SetTarget(t);
}
Tween DOLocalRotate(Transform& t, Vector3 endEuler, float duration, RotateMode mode) {
    return RotateEuler([&t] { return t.localRotation(); }, [&t](Quaternion q) { t.SetLocalRotation(q); }, endEuler,
                       duration, mode)
        .SetTarget(t);
}
// Blends the quaternions directly. A quaternion stores an orientation and not a number of turns,
// so there is no RotateMode here and full spins need DORotate.
Tween DORotateQuaternion(Transform& t, Quaternion end, float duration) {
    return To<Quaternion>([&t] { return t.rotation(); }, [&t](Quaternion q) { t.SetRotation(q); }, end, duration)
        .SetTarget(t);
}
Tween DOLocalRotateQuaternion(Transform& t, Quaternion end, float duration) {
    return To<Quaternion>([&t] { return t.localRotation(); }, [&t](Quaternion q) { t.SetLocalRotation(q); }, end,
                          duration)
        .SetTarget(t);
}

Tween DOScale(Transform& t, Vector3 end, float duration) {
    return To<Vector3>(LocalScale(t), SetLocalScale(t), end, duration).SetTarget(t);
}
// The three axes share an end but each starts from its own scale, so an uneven scale evens out on
// the way to the end.
Tween DOScale(Transform& t, float uniformEnd, float duration) {
    return DOScale(t, Vector3{uniformEnd, uniformEnd, uniformEnd}, duration);
}
// Scale tweens offer no snapping, hence the fixed false.
Tween DOScaleX(Transform& t, float end, float duration) {
    return Axis(t, LocalScale(t), SetLocalScale(t), 0, end, duration, false);
}
Tween DOScaleY(Transform& t, float end, float duration) {
    return Axis(t, LocalScale(t), SetLocalScale(t), 1, end, duration, false);
}
Tween DOScaleZ(Transform& t, float end, float duration) {
    return Axis(t, LocalScale(t), SetLocalScale(t), 2, end, duration, false);
}

// The arc is added to world y, whatever the parent's rotation.
Tween DOJump(Transform& t, Vector3 end, float jumpPower, int numJumps, float duration, bool snapping) {
    return Jump(WorldPosition(t), SetWorldPosition(t), end, jumpPower, numJumps, duration, snapping).SetTarget(t);
}
// The arc is added to local y, so under a tilted parent the jump rises along the parent's own y
// axis.
Tween DOLocalJump(Transform& t, Vector3 end, float jumpPower, int numJumps, float duration, bool snapping) {
    return Jump(LocalPosition(t), SetLocalPosition(t), end, jumpPower, numJumps, duration, snapping).SetTarget(t);
}

// Each update writes the start value plus an offset, so anything else that sets the local position
// during the punch is overwritten.
Tween DOPunchPosition(Transform& t, Vector3 punch, float duration, int vibrato, float elasticity, bool snapping) {
    return Punch(LocalPosition(t), SetLocalPosition(t), punch, duration, vibrato, elasticity, snapping).SetTarget(t);
}
// punch is in degrees per Euler axis and is added to the local angles read at the start.
Tween DOPunchRotation(Transform& t, Vector3 punch, float duration, int vibrato, float elasticity) {
    return Punch([&t] { return t.localEulerAngles(); }, [&t](Vector3 e) { t.SetLocalEulerAngles(e); }, punch,
                 duration, vibrato, elasticity)
        .SetTarget(t);
}
Tween DOPunchScale(Transform& t, Vector3 punch, float duration, int vibrato, float elasticity) {
    return Punch(LocalScale(t), SetLocalScale(t), punch, duration, vibrato, elasticity).SetTarget(t);
}
// ignoreZ keeps its default of false, so the jolts also reach into z; the 2D overload suits flat
// positions better.
Tween DOShakePosition(Transform& t, float duration, float strength, int vibrato, float randomness, bool snapping,
                      bool fadeOut) {
    return Shake(LocalPosition(t), SetLocalPosition(t), duration, strength, vibrato, randomness, snapping, fadeOut)
        .SetTarget(t);
}
// strength is in degrees here: it is the length of the jolt vector added to the local Euler
// angles. The literal false turns snapping off.
Tween DOShakeRotation(Transform& t, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
    return Shake([&t] { return t.localEulerAngles(); }, [&t](Vector3 e) { t.SetLocalEulerAngles(e); }, duration,
                 strength, vibrato, randomness, false, fadeOut)
        .SetTarget(t);
}
// strength is in units of scale. Around a scale of 1, a strength of 1 can take an axis anywhere
// between 0 and 2.
Tween DOShakeScale(Transform& t, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
    return Shake(LocalScale(t), SetLocalScale(t), duration, strength, vibrato, randomness, false, fadeOut)
        .SetTarget(t);
}

namespace {
// Without a manager there are no tweens to reach, so the count is 0. Asking through Find and
// checking for null lets these calls run in that state.
int KillKey(const void* key, bool complete) {
    TweenManager* m = TweenManager::Find();
    return m ? m->Kill(key, complete) : 0;
}
int CompleteKey(const void* key, bool withCallbacks) {
    TweenManager* m = TweenManager::Find();
    return m ? m->Complete(key, withCallbacks) : 0;
}
}  // namespace

// The key is the Transform's address, the same object the shortcuts above pass to SetTarget.
int DOKill(const Transform& t, bool complete) { return KillKey(&t, complete); }
int DOComplete(const Transform& t, bool withCallbacks) { return CompleteKey(&t, withCallbacks); }
int Kill(const engine::Object* target, bool complete) { return KillKey(target, complete); }
int Complete(const engine::Object* target, bool withCallbacks) { return CompleteKey(target, withCallbacks); }
// Takes any address as the key; it has to be the very pointer the tween was tagged with, since
// nothing but the address is passed on.
int KillById(const void* targetId, bool complete) { return KillKey(targetId, complete); }

}  // namespace tween
