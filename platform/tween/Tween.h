// tween: the tweening library.  Moves, rotations, scales, colours, fill amounts and
// any value through a getter and a setter, jumps, punches and shakes; easings, delays,
// loops (restart or back and forth, a count or without end), start/update/loop/
// completion/kill callbacks, kill and complete by target, game time or real time.
//
// Needs: platform/engine (the TweenManager runs in its Tweens stage).  Tweens are
// owned by the current runtime's TweenManager; the Tween handles are weak.  A tween
// whose target (or link) object is destroyed stops quietly: no more writes, no
// callbacks.
//
//   tween::DOJump(body, stepPos, 4, 1, 2).OnComplete([this] { WakeEnemies(); }).SetLink(this);
//   tween::DOScale(icon, 1.1f, 0.5f).SetEase(tween::Ease::InOutQuad).SetLoops(-1, tween::LoopType::Yoyo);
//   tween::To<float>([&] { return fill; }, [&](float v) { fill = v; }, 1.0f, 1.0f).SetTarget(image);
//   tween::DOKill(transform);
#pragma once

#include "platform/tween/Ease.h"
#include "platform/tween/Effects.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/tween/TweenHandle.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/Values.h"
