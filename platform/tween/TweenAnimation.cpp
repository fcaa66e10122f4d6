/*
 * Plays one tween described by a component's fields, and decodes those fields from JSON. Start and
 * DOPlay both lead to CreateTween, which records the rest placement on its first run, restores the
 * driven channel on later runs, then builds the matching shortcut and applies ease, delay, loops
 * and link. killed_ carries a DOKill over to Start and is cleared when DOPlay makes a new tween.
 * The codecs at the end accept an enum by name or number and return an applier that writes the
 * checked value.
 */
#include "platform/tween/TweenAnimation.h"

#include <array>
#include <string_view>

#include "platform/engine/GameObject.h"
#include "platform/tween/Shortcuts.h"

namespace tween {

// Falls back to the component's own transform when target yields no object.
engine::Transform& TweenAnimation::Placement() const {
    engine::GameObject* g = target.get();
    return g ? g->transform() : transform();
}

void TweenAnimation::Start() {
    // DOPlay may already have made the tween before the first frame, and a DOKill before it must
    // keep one from appearing.
    if (killed_ || tween_.IsActive()) return;
    CreateTween();
    // The tween exists even without autoPlay, only paused, so a later DOPlay just resumes it.
    if (!autoPlay) tween_.Pause();
}

// The tween may drive another object that outlives this component, so it is ended here.
void TweenAnimation::OnDestroy() { tween_.Kill(); }

void TweenAnimation::DOPlay() {
    if (tween_.IsActive()) {
        tween_.Play();
        return;
    }
    // While disabled nothing is made, and killed_ keeps its value, so an earlier kill still holds
    // back Start.
    if (!enabled()) return;
    killed_ = false;
    CreateTween();
}

void TweenAnimation::DOPause() { tween_.Pause(); }
void TweenAnimation::DORestart() { tween_.Restart(); }
void TweenAnimation::DOComplete() { tween_.Complete(); }

void TweenAnimation::DOKill() {
    // Set even if no tween exists yet; that is what stops Start from making one.
    killed_ = true;
    tween_.Kill();
}

void TweenAnimation::CreateTween() {
    engine::Transform& t = Placement();
    // All three channels are recorded, so a later change of animationType still finds its rest
    // value. Restoring has to come before the new tween reads its start: a relative move of 1 from
    // y = 2, killed at 2.6, would otherwise end at 3.6 instead of 3.
    if (!restKnown_) {
        restKnown_ = true;
        restPosition_ = t.localPosition();
        restRotation_ = t.localRotation();
        restScale_ = t.localScale();
    } else {
        // Made again after a kill: replay it as first made, touching only the channel it drives.
        switch (animationType) {
        // Even the world-space Move is restored in local space, so the rest place follows a parent
        // that has moved.
        case AnimationType::Move:
        case AnimationType::LocalMove:
        case AnimationType::PunchPosition:
        case AnimationType::ShakePosition: t.SetLocalPosition(restPosition_); break;
        case AnimationType::Rotate:
        case AnimationType::LocalRotate:
        case AnimationType::PunchRotation:
        case AnimationType::ShakeRotation: t.SetLocalRotation(restRotation_); break;
        case AnimationType::Scale:
        case AnimationType::PunchScale:
        case AnimationType::ShakeScale: t.SetLocalScale(restScale_); break;
        }
    }
    switch (animationType) {
    case AnimationType::Move: tween_ = DOMove(t, endValueV3, duration, snapping); break;
    case AnimationType::LocalMove: tween_ = DOLocalMove(t, endValueV3, duration, snapping); break;
    // The mode stays Fast, so an end of 360 makes a full turn only with isRelative, where the
    // angles are taken as the change.
    case AnimationType::Rotate: tween_ = DORotate(t, endValueV3, duration); break;
    case AnimationType::LocalRotate: tween_ = DOLocalRotate(t, endValueV3, duration); break;
    case AnimationType::Scale:
        tween_ = uniformScale ? DOScale(t, endValueFloat, duration) : DOScale(t, endValueV3, duration);
        break;
    case AnimationType::PunchPosition:
        tween_ = DOPunchPosition(t, endValueV3, duration, vibrato, elasticity, snapping);
        break;
    case AnimationType::PunchRotation: tween_ = DOPunchRotation(t, endValueV3, duration, vibrato, elasticity); break;
    case AnimationType::PunchScale: tween_ = DOPunchScale(t, endValueV3, duration, vibrato, elasticity); break;
    case AnimationType::ShakePosition:
        tween_ = DOShakePosition(t, duration, endValueFloat, vibrato, randomness, snapping, fadeOut);
        break;
    case AnimationType::ShakeRotation:
        tween_ = DOShakeRotation(t, duration, endValueFloat, vibrato, randomness, fadeOut);
        break;
    case AnimationType::ShakeScale:
        tween_ = DOShakeScale(t, duration, endValueFloat, vibrato, randomness, fadeOut);
        break;
    }
    // Relies on the order of AnimationType: punches and shakes come last, so a new plain type
    // belongs before PunchPosition. Their offsets already count from the start value, so
    // isRelative is not passed on.
    bool shaped = animationType >= AnimationType::PunchPosition;
    if (!shaped) tween_.SetRelative(isRelative);
    // The link ties the tween to this component besides the Transform it targets, so losing either
    // object stops it.
    tween_.SetEase(easeType).SetDelay(delay).SetLoops(loops, loopType).SetUpdate(isIndependentUpdate)
        .SetAutoKill(autoKill).SetLink(this);
}

namespace {
// A name's index is its enumerator's value, so the order must match AnimationType; a misplaced
// name would load as another type.
constexpr std::array<std::string_view, 11> kAnimationNames = {
    "Move", "LocalMove", "Rotate", "LocalRotate", "Scale", "PunchPosition", "PunchRotation", "PunchScale",
    "ShakePosition", "ShakeRotation", "ShakeScale",
};
constexpr std::array<std::string_view, 2> kLoopNames = {"Restart", "Yoyo"};

// A named enum field: its name as a string, or its number.
template <class E, size_t N>
engine::Applier<E> DecodeNamed(const engine::Json& j, engine::LoadContext& ctx, const std::array<std::string_view, N>& names,
                               const char* what) {
    // Stays -1 for an unknown name or another JSON type, and the range check below then reports
    // it. For animation types, 10 is ShakeScale and 11 is refused.
    int index = -1;
    if (j.is_number_integer()) {
        index = j.get<int>();
    } else if (j.is_string()) {
        std::string s = j.get<std::string>();
        for (size_t i = 0; i < N; ++i)
            if (names[i] == s) index = static_cast<int>(i);
    }
    if (index < 0 || index >= static_cast<int>(N)) {
        ctx.Error(ctx.path, what);
        return {};
    }
    E v = static_cast<E>(index);
    return [v](E& f, const engine::InstanceContext&) { f = v; };
}
}  // namespace

void RegisterComponents() {
    // The strings are the keys templates use, so renaming a member is harmless to them but
    // changing a string is not.
    engine::ComponentRegistry::Get()
        .Register<TweenAnimation>("TweenAnimation")
        .Field("animationType", &TweenAnimation::animationType)
        .Field("endValueV3", &TweenAnimation::endValueV3)
        .Field("endValueFloat", &TweenAnimation::endValueFloat)
        .Field("duration", &TweenAnimation::duration)
        .Field("delay", &TweenAnimation::delay)
        .Field("easeType", &TweenAnimation::easeType)
        .Field("loops", &TweenAnimation::loops)
        .Field("loopType", &TweenAnimation::loopType)
        .Field("isRelative", &TweenAnimation::isRelative)
        .Field("isIndependentUpdate", &TweenAnimation::isIndependentUpdate)
        .Field("autoPlay", &TweenAnimation::autoPlay)
        .Field("autoKill", &TweenAnimation::autoKill)
        .Field("uniformScale", &TweenAnimation::uniformScale)
        .Field("snapping", &TweenAnimation::snapping)
        .Field("vibrato", &TweenAnimation::vibrato)
        .Field("elasticity", &TweenAnimation::elasticity)
        .Field("randomness", &TweenAnimation::randomness)
        .Field("fadeOut", &TweenAnimation::fadeOut)
        .Field("target", &TweenAnimation::target);
}

}  // namespace tween

namespace engine {

Applier<tween::Ease> FieldCodec<tween::Ease>::Decode(const Json& j, LoadContext& ctx) {
    std::optional<tween::Ease> e;
    // Numbers are accepted from 0 up to InOutBounce, the last enumerator: 5 loads OutQuad and 28
    // is refused. An Ease added after InOutBounce needs this bound moved.
    if (j.is_string()) e = tween::EaseFromName(j.get<std::string>());
    else if (j.is_number_integer() && j.get<int>() >= 0 && j.get<int>() <= static_cast<int>(tween::Ease::InOutBounce))
        e = static_cast<tween::Ease>(j.get<int>());
    if (!e) {
        ctx.Error(ctx.path, "an ease name such as \"OutQuad\"");
        return {};
    }
    // The applier captures the plain value, so it depends on neither the JSON nor the load context
    // afterwards.
    tween::Ease v = *e;
    return [v](tween::Ease& f, const InstanceContext&) { f = v; };
}

Applier<tween::LoopType> FieldCodec<tween::LoopType>::Decode(const Json& j, LoadContext& ctx) {
    return tween::DecodeNamed<tween::LoopType>(j, ctx, tween::kLoopNames, "\"Restart\" or \"Yoyo\"");
}

// "LocalMove" and 1 decode to the same type; the last argument is the text reported when neither
// form fits.
Applier<tween::AnimationType> FieldCodec<tween::AnimationType>::Decode(const Json& j, LoadContext& ctx) {
    return tween::DecodeNamed<tween::AnimationType>(j, ctx, tween::kAnimationNames, "an animation type such as \"LocalMove\"");
}

}  // namespace engine
