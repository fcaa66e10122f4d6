// Tween: a weak handle to one running tween, with DOTween-style chained settings
// (`DOMove(t, p, 1).SetEase(Ease::Linear).OnComplete(fn)`).  Every call on a handle
// whose tween is gone (completed and killed, killed, or never made) does nothing and
// reads as inactive, so holders never need to check first.
#pragma once

#include <functional>
#include <memory>

#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/tween/Ease.h"

namespace tween {

class TweenManager;

// How a tween with several loops plays them: each loop from the start, or back and forth.
enum class LoopType { Restart, Yoyo };

using Callback = std::function<void()>;

namespace detail {
// The state of one tween, owned by its TweenManager.  Value kinds plug in through
// `startup` (reads the start value once the delay is over) and `apply` (writes the
// value for a linear progress of the current loop, 0..1, before easing).
struct TweenCore {
    TweenManager* manager = nullptr;
    float duration = 0;
    float delay = 0;
    int loops = 1;  // -1: without end
    LoopType loopType = LoopType::Restart;
    Ease ease = kDefaultEase;
    float overshoot = 1.70158f;
    float period = 0;
    bool unscaled = false;  // real time instead of game time
    bool autoKill = true;
    bool relative = false;

    // Kill-by-target key and the liveness of the target and of the link.
    const void* targetId = nullptr;
    std::shared_ptr<engine::Anchor> targetLife;
    std::shared_ptr<engine::Anchor> linkLife;

    bool active = true;  // false once killed
    bool playing = true;
    bool started = false;
    bool complete = false;
    double delayElapsed = 0;
    double elapsed = 0;  // time played, over all loops
    int completedLoops = 0;
    unsigned version = 0;  // bumped by Restart, so a callback that restarts is noticed

    std::function<void(TweenCore&)> startup;
    std::function<void(TweenCore&, float)> apply;

    Callback onStart, onUpdate, onStepComplete, onComplete, onKill;

    // True while the objects it writes to (and its link) live.
    bool TargetsAlive() const {
        return (!targetLife || targetLife->object) && (!linkLife || linkLife->object);
    }
};
}  // namespace detail

class Tween {
public:
    Tween() = default;
    explicit Tween(std::weak_ptr<detail::TweenCore> core) : core_(std::move(core)) {}

    // Alive: not killed yet (a completed tween with auto-kill off stays alive).
    bool IsActive() const { return Live() != nullptr; }
    bool IsPlaying() const;
    bool IsComplete() const;
    // Seconds played in the current loop, the loop length, and the whole progress.
    float Elapsed() const;
    float Duration() const;
    // Progress 0..1 over every loop (over the current loop for endless ones).
    float ElapsedPercentage() const;
    int CompletedLoops() const;

    // Settings (meant right after creation, before the first update).
    Tween& SetEase(Ease ease, float overshoot = 1.70158f, float period = 0.0f);
    Tween& SetDelay(float seconds);
    // loops: a count, or -1 for without end.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // true: real time, unaffected by the global time scale.
    Tween& SetUpdate(bool independentUpdate);
    // The end value counts from the start value (end = start + given).
    Tween& SetRelative(bool relative = true);
    Tween& SetAutoKill(bool autoKill);
    // The key that Kill/Complete by target matches.  The tween dies quietly once the
    // life object is destroyed.
    Tween& SetTarget(const engine::Object* target);
    Tween& SetTarget(const engine::Transform& target);
    Tween& SetTargetId(const void* id, const engine::Object* life);
    // Ties the tween to an owner (the component that started it): it dies quietly,
    // callbacks and all, once the owner is destroyed.
    Tween& SetLink(const engine::Object* owner);

    // Callbacks: start (after the delay), every update, every loop end, completion, kill.
    Tween& OnStart(Callback fn);
    Tween& OnUpdate(Callback fn);
    Tween& OnStepComplete(Callback fn);
    Tween& OnComplete(Callback fn);
    // Runs whenever the tween is killed, completion with auto-kill included, but not
    // when it dies because its target or link was destroyed.
    Tween& OnKill(Callback fn);

    // Control.
    void Play();
    void Pause();
    // Goes to the end value; endless loops ignore it.  Auto-kill then kills it.
    void Complete(bool withCallbacks = true);
    // complete: go to the end (with callbacks) first.
    void Kill(bool complete = false);
    // Back to the start values and plays again (the delay included).
    void Restart();

    bool operator==(const Tween& o) const { return Live() == o.Live(); }

private:
    std::shared_ptr<detail::TweenCore> Live() const {
        auto p = core_.lock();
        return p && p->active ? p : nullptr;
    }
    std::weak_ptr<detail::TweenCore> core_;
};

}  // namespace tween
