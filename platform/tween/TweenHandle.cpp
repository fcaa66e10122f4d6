/*
 * Passes reads, settings and control calls from a weak handle on to the tween's shared state. Each
 * method locks that state once through Live() and does nothing, or returns zero or false, when it
 * is gone or killed. Settings, Play and Pause only write fields that TweenManager reads later,
 * while Complete, Kill and Restart act at once through the manager.
 */
#include "platform/tween/TweenHandle.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/tween/TweenManager.h"

namespace tween {

bool Tween::IsPlaying() const {
    auto t = Live();
    return t && t->playing && !t->complete;
}

bool Tween::IsComplete() const {
    auto t = Live();
    return t && t->complete;
}

float Tween::Elapsed() const {
    auto t = Live();
    if (!t) return 0;
    // A finished tween has counted its last loop too, so the subtraction below would give about 0
    // instead of a full loop.
    if (t->complete) return t->duration;
    return static_cast<float>(t->elapsed - static_cast<double>(t->duration) * t->completedLoops);
}

float Tween::Duration() const {
    auto t = Live();
    return t ? t->duration : 0;
}

float Tween::ElapsedPercentage() const {
    auto t = Live();
    if (!t) return 0;
    if (t->complete) return 1;
    if (t->duration <= 0) return 0;
    // Finite tweens measure all loops: 3 loops of 2 s with 3 s played give 3 / 6 = 0.5. Endless
    // ones measure the current loop: 5 s played with 2 loops done give 1 / 2 = 0.5.
    double total = t->loops > 0 ? static_cast<double>(t->duration) * t->loops : t->duration;
    double e = t->loops > 0 ? t->elapsed : t->elapsed - static_cast<double>(t->duration) * t->completedLoops;
    return static_cast<float>(std::clamp(e / total, 0.0, 1.0));
}

int Tween::CompletedLoops() const {
    auto t = Live();
    return t ? t->completedLoops : 0;
}

Tween& Tween::SetEase(Ease ease, float overshoot, float period) {
    if (auto t = Live()) {
        t->ease = ease;
        t->overshoot = overshoot;
        t->period = period;
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (auto t = Live()) t->delay = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (auto t = Live()) {
        // Zero is never stored: -5 becomes -1, 0 becomes 1 and 3 stays 3.
        t->loops = loops < 0 ? -1 : std::max(1, loops);
        t->loopType = type;
    }
    return *this;
}

Tween& Tween::SetUpdate(bool independentUpdate) {
    if (auto t = Live()) t->unscaled = independentUpdate;
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    // Value tweens read this once, in startup, so a change after the start has no effect.
    if (auto t = Live()) t->relative = relative;
    return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
    if (auto t = Live()) t->autoKill = autoKill;
    return *this;
}

Tween& Tween::SetTarget(const engine::Object* target) { return SetTargetId(target, target); }

Tween& Tween::SetTarget(const engine::Transform& target) { return SetTargetId(&target, &target.gameObject()); }

Tween& Tween::SetTargetId(const void* id, const engine::Object* life) {
    if (auto t = Live()) {
        // A null id is never matched by a kill by target, and a null life leaves no target to
        // watch.
        t->targetId = id;
        t->targetLife = life ? life->anchor() : nullptr;
    }
    return *this;
}

Tween& Tween::SetLink(const engine::Object* owner) {
    if (auto t = Live()) t->linkLife = owner ? owner->anchor() : nullptr;
    return *this;
}

Tween& Tween::OnStart(Callback fn) {
    if (auto t = Live()) t->onStart = std::move(fn);
    return *this;
}

Tween& Tween::OnUpdate(Callback fn) {
    if (auto t = Live()) t->onUpdate = std::move(fn);
    return *this;
}

Tween& Tween::OnStepComplete(Callback fn) {
    if (auto t = Live()) t->onStepComplete = std::move(fn);
    return *this;
}

Tween& Tween::OnComplete(Callback fn) {
    if (auto t = Live()) t->onComplete = std::move(fn);
    return *this;
}

Tween& Tween::OnKill(Callback fn) {
    if (auto t = Live()) t->onKill = std::move(fn);
    return *this;
}

void Tween::Play() {
    if (auto t = Live()) t->playing = true;
}

void Tween::Pause() {
    if (auto t = Live()) t->playing = false;
}

void Tween::Complete(bool withCallbacks) {
    // The locked pointer keeps the state alive while callbacks run inside the manager.
    if (auto t = Live()) t->manager->CompleteTween(*t, withCallbacks);
}

void Tween::Kill(bool complete) {
    if (auto t = Live()) t->manager->KillTween(*t, complete);
}

void Tween::Restart() {
    if (auto t = Live()) t->manager->RestartTween(*t);
}

}  // namespace tween
