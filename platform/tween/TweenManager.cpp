/*
 * Moves every tween forward once a frame and carries out the kills, completions and restarts asked
 * for by handles or target keys. Update calls Advance, which serves the delay, runs Startup once
 * and hands the new time to Goto; Goto writes the value, then runs the callbacks and the
 * auto-kill. Callbacks may kill or restart the tween being worked on, so the active flag and the
 * version are checked after them. A kill only clears the flag, and the list shrinks only in
 * Update's sweep or the destructor.
 */
#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <cmath>

namespace tween {
namespace {
// Absorbs the float error of durations and summed frame deltas, so a 1 s tween ends
// on the 60th frame of 1/60 s.
constexpr double kEps = 1e-6;

// Calls a copy: the callback may replace or drop its own slot.
bool Call(const Callback& slot, const detail::TweenCore& t, unsigned version) {
    // False tells the caller to stop, because the callback killed or restarted the tween; an empty
    // slot lets it go on.
    if (!slot) return true;
    Callback fn = slot;
    fn();
    return t.active && t.version == version;
}
}  // namespace

TweenManager::TweenManager(engine::Runtime& runtime) : runtime_(runtime) {
    stageId_ = runtime_.AddStageCallback(engine::Stage::Tweens, [this] { Update(); });
}

TweenManager::~TweenManager() {
    runtime_.RemoveStageCallback(stageId_);
    // A handle may still have the state locked, so clearing the flag keeps it from following the
    // manager pointer later.
    for (auto& t : tweens_) t->active = false;
    tweens_.clear();
}

TweenManager& TweenManager::Current() { return engine::Runtime::Current().Service<TweenManager>(); }

TweenManager* TweenManager::Find() {
    engine::Runtime* rt = engine::Runtime::CurrentOrNull();
    return rt ? rt->FindService<TweenManager>() : nullptr;
}

std::shared_ptr<detail::TweenCore> TweenManager::Create(float duration) {
    auto t = std::make_shared<detail::TweenCore>();
    t->manager = this;
    t->duration = std::max(0.0f, duration);
    t->ease = defaultEase;
    t->loopType = defaultLoopType;
    t->autoKill = defaultAutoKill;
    tweens_.push_back(t);
    return t;
}

void TweenManager::Update() {
    // Killed tweens leave in the one sweep after the pass (the pass skips them), so the
    // list is walked once a frame rather than twice.
    const double scaled = runtime_.deltaTime();
    const double real = runtime_.unscaledDeltaTime();
    // Raw pointers are safe here: tweens leave the list only at the sweep of this
    // function, and callbacks may append (which moves the shared pointers, not the tweens).
    for (size_t i = 0, n = tweens_.size(); i < n; ++i) {
        detail::TweenCore* t = tweens_[i].get();
        if (t->active) Advance(*t, t->unscaled ? real : scaled);
    }
    std::erase_if(tweens_, [](const auto& t) { return !t->active; });
}

void TweenManager::Advance(detail::TweenCore& t, double dt) {
    if (!t.TargetsAlive()) {
        t.active = false;  // its object is gone: no more writes, no callbacks
        return;
    }
    if (!t.playing || t.complete || dt <= 0.0) return;  // time stands still: nothing to write
    if (t.delayElapsed < t.delay) {
        t.delayElapsed += dt;
        if (t.delayElapsed < t.delay - kEps) return;
        // Time beyond the delay goes to the tween: a delay of 0.5 with 0.48 waited and a frame of
        // 0.05 leaves 0.03 to play.
        dt = std::max(0.0, t.delayElapsed - t.delay);
        t.delayElapsed = t.delay;
    }
    if (!t.started) {
        unsigned v = t.version;
        Startup(t, true);
        if (!t.active || t.version != v) return;
    }
    Goto(t, t.elapsed + dt, true);
}

void TweenManager::Startup(detail::TweenCore& t, bool withCallbacks) {
    // Set before the callback, so that a Complete called from onStart does not run startup a
    // second time.
    t.started = true;
    if (t.startup) t.startup(t);
    if (withCallbacks) Call(t.onStart, t, t.version);
}

void TweenManager::Goto(detail::TweenCore& t, double elapsed, bool withCallbacks) {
    const unsigned version = t.version;
    t.elapsed = elapsed;
    const double d = t.duration;
    bool done = false;
    int loopIndex = 0;
    double raw = 1.0;
    if (d <= 0.0) {
        // Without a length, a finite tween ends at once at its end value, while an endless one
        // holds that value and never finishes.
        done = t.loops > 0;
        loopIndex = done ? t.loops - 1 : 0;
    } else if (t.loops > 0 && elapsed >= d * t.loops - kEps) {
        done = true;
        loopIndex = t.loops - 1;
    } else {
        // With a loop of 2 s, 5 s played give index 2 and progress 0.5. The tolerance can pick the
        // next loop slightly early, and the clamp then turns the tiny negative progress into 0.
        loopIndex = static_cast<int>(std::floor((elapsed + kEps) / d));
        raw = std::clamp((elapsed - loopIndex * d) / d, 0.0, 1.0);
    }
    // Odd loops run backwards, so two yoyo loops finish on index 1 with progress 0, back at the
    // start value.
    if (t.loopType == LoopType::Yoyo && loopIndex % 2 == 1) raw = 1.0 - raw;
    if (t.apply) t.apply(t, static_cast<float>(raw));

    const int loopsDone = done ? t.loops : loopIndex;
    // One long frame can end several loops; going from 1 to 3 finished loops calls onStepComplete
    // twice.
    const int steps = loopsDone - t.completedLoops;
    t.completedLoops = loopsDone;
    if (withCallbacks) {
        if (!Call(t.onUpdate, t, version)) return;
        for (int i = 0; i < steps; ++i)
            if (!Call(t.onStepComplete, t, version)) return;
    }
    if (!done) return;
    t.complete = true;
    if (withCallbacks && !Call(t.onComplete, t, version)) return;
    // This runs onKill even when withCallbacks is false.
    if (t.autoKill) KillTween(t, false);
}

void TweenManager::CompleteTween(detail::TweenCore& t, bool withCallbacks) {
    if (!t.active || t.complete || t.loops < 0) return;
    if (!t.TargetsAlive()) {
        t.active = false;
        return;
    }
    const unsigned version = t.version;
    if (!t.started) {
        // The start value must be read even when jumping to the end, since a relative end is
        // counted from it.
        Startup(t, withCallbacks);
        if (!t.active || t.version != version) return;
    }
    t.delayElapsed = t.delay;
    Goto(t, static_cast<double>(t.duration) * t.loops, withCallbacks);
}

void TweenManager::KillTween(detail::TweenCore& t, bool complete) {
    if (!t.active) return;
    if (!t.TargetsAlive()) {
        t.active = false;
        return;
    }
    if (complete) {
        CompleteTween(t, true);
        // Auto-kill has already ended the tween and run onKill; endless or already completed
        // tweens go on to the plain kill below.
        if (!t.active) return;
    }
    // Cleared before onKill runs, so a Kill from inside that callback returns at once.
    t.active = false;
    Callback fn = std::move(t.onKill);
    t.onKill = nullptr;
    if (fn) fn();
}

void TweenManager::RestartTween(detail::TweenCore& t) {
    if (!t.active) return;
    // Makes a Goto, Advance or CompleteTween that is waiting on a callback stop before it
    // overwrites the reset state.
    ++t.version;
    // The started flag stays set, so a restart reuses the first start value and does not call
    // onStart again.
    if (t.started && t.apply && t.TargetsAlive()) t.apply(t, 0.0f);
    t.elapsed = 0;
    t.delayElapsed = 0;
    t.completedLoops = 0;
    t.complete = false;
    t.playing = true;
}

int TweenManager::Kill(const void* targetId, bool complete) {
    int count = 0;
    for (size_t i = 0, n = tweens_.size(); i < n; ++i) {
        // Holds a copy because callbacks may append and move the list's pointers. The bound n is
        // fixed, so tweens they create are left alone.
        std::shared_ptr<detail::TweenCore> t = tweens_[i];
        // A null key matches nothing, so tweens without a target are not killed by it.
        if (!t->active || t->targetId != targetId || !targetId) continue;
        KillTween(*t, complete);
        ++count;
    }
    return count;
}

int TweenManager::Complete(const void* targetId, bool withCallbacks) {
    int count = 0;
    for (size_t i = 0, n = tweens_.size(); i < n; ++i) {
        std::shared_ptr<detail::TweenCore> t = tweens_[i];
        if (!t->active || t->targetId != targetId || !targetId || t->complete || t->loops < 0) continue;
        CompleteTween(*t, withCallbacks);
        ++count;
    }
    return count;
}

int TweenManager::KillAll(bool complete) {
    int count = 0;
    for (size_t i = 0, n = tweens_.size(); i < n; ++i) {
        std::shared_ptr<detail::TweenCore> t = tweens_[i];
        if (!t->active) continue;
        KillTween(*t, complete);
        ++count;
    }
    return count;
}

// Checks TargetsAlive as well, since a tween whose object is gone stays flagged active until
// something next works on it.
int TweenManager::CountActive(const void* targetId) const {
    int count = 0;
    for (const auto& t : tweens_)
        if (t->active && t->TargetsAlive() && (!targetId || t->targetId == targetId)) ++count;
    return count;
}

}  // namespace tween
