// TweenManager: the per-runtime service that owns and advances every tween, once a
// frame in the engine's Tweens stage (after routines and delayed calls, before the
// late-frame hooks).  Tweens advance in creation order by the frame's game time (or
// real time for SetUpdate(true)).  A tween made earlier in the frame moves in that
// frame's stage already; one made during the stage (say in a completion callback)
// first moves at the next frame.  At time scale 0 game-time tweens stand still.
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Runtime.h"
#include "platform/tween/TweenHandle.h"

namespace tween {

class TweenManager {
public:
    explicit TweenManager(engine::Runtime& runtime);
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The manager of the current runtime (made on first use).
    static TweenManager& Current();
    // The current runtime's manager if one was made (kills need not make one).
    static TweenManager* Find();

    // A new tween of the given loop length with the manager's defaults; the value
    // kind fills in core.startup and core.apply.
    std::shared_ptr<detail::TweenCore> Create(float duration);

    // By target key (the object, or the Transform for placement tweens).  Kill runs
    // the kill callbacks; complete first goes to the end with callbacks.  Complete
    // skips endless loops.  Both return how many tweens they touched.
    int Kill(const void* targetId, bool complete = false);
    int Complete(const void* targetId, bool withCallbacks = false);
    int KillAll(bool complete = false);
    // Tweens alive with this target key (any target when null).
    int CountActive(const void* targetId = nullptr) const;

    // Single-tween operations behind the Tween handle.
    void CompleteTween(detail::TweenCore& t, bool withCallbacks);
    void KillTween(detail::TweenCore& t, bool complete);
    void RestartTween(detail::TweenCore& t);

    Ease defaultEase = kDefaultEase;
    LoopType defaultLoopType = LoopType::Restart;
    bool defaultAutoKill = true;

private:
    void Update();
    void Advance(detail::TweenCore& t, double dt);
    void Goto(detail::TweenCore& t, double elapsed, bool withCallbacks);
    void Startup(detail::TweenCore& t, bool withCallbacks);

    engine::Runtime& runtime_;
    int stageId_ = 0;
    std::vector<std::shared_ptr<detail::TweenCore>> tweens_;
};

}  // namespace tween
