// Value tweens through a getter and a setter: floats, 2- and 3-vectors, colours and
// quaternions.  The start value is read when the tween starts (after its delay), so a
// tween chained from another one's completion starts where that one ended.
#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <type_traits>

#include "platform/engine/Math.h"
#include "platform/tween/TweenManager.h"

namespace tween {

template <class T>
using Getter = std::function<T()>;
template <class T>
using Setter = std::function<void(T)>;

namespace detail {
template <class T>
struct ValueTraits;

template <>
struct ValueTraits<float> {
    static float Lerp(float a, float b, float t) { return a + (b - a) * t; }
    static float Add(float a, float b) { return a + b; }
    static float Snap(float v) { return std::nearbyint(v); }
};
template <>
struct ValueTraits<engine::Vector2> {
    static engine::Vector2 Lerp(engine::Vector2 a, engine::Vector2 b, float t) { return a + (b - a) * t; }
    static engine::Vector2 Add(engine::Vector2 a, engine::Vector2 b) { return a + b; }
    static engine::Vector2 Snap(engine::Vector2 v) { return {std::nearbyint(v.x), std::nearbyint(v.y)}; }
};
template <>
struct ValueTraits<engine::Vector3> {
    static engine::Vector3 Lerp(engine::Vector3 a, engine::Vector3 b, float t) { return a + (b - a) * t; }
    static engine::Vector3 Add(engine::Vector3 a, engine::Vector3 b) { return a + b; }
    static engine::Vector3 Snap(engine::Vector3 v) {
        return {std::nearbyint(v.x), std::nearbyint(v.y), std::nearbyint(v.z)};
    }
};
template <>
struct ValueTraits<engine::Color> {
    static engine::Color Lerp(engine::Color a, engine::Color b, float t) { return a + (b - a) * t; }
    static engine::Color Add(engine::Color a, engine::Color b) { return a + b; }
    static engine::Color Snap(engine::Color v) { return v; }
};
template <>
struct ValueTraits<engine::Quaternion> {
    static engine::Quaternion Lerp(engine::Quaternion a, engine::Quaternion b, float t) {
        return engine::Quaternion::SlerpUnclamped(a, b, t);
    }
    static engine::Quaternion Add(engine::Quaternion a, engine::Quaternion b) { return a * b; }
    static engine::Quaternion Snap(engine::Quaternion v) { return v; }
};

template <class T>
Tween ValueTween(Getter<T> getter, Setter<T> setter, T end, float duration, bool snapping) {
    struct State {
        Getter<T> get;
        Setter<T> set;
        T start{}, end{}, given{};
        bool snapping = false;
    };
    auto s = std::make_shared<State>();
    s->get = std::move(getter);
    s->set = std::move(setter);
    s->given = end;
    s->snapping = snapping;
    auto core = TweenManager::Current().Create(duration);
    core->startup = [s](TweenCore& c) {
        s->start = s->get();
        s->end = c.relative ? ValueTraits<T>::Add(s->start, s->given) : s->given;
    };
    core->apply = [s](TweenCore& c, float raw) {
        T v = raw >= 1.0f ? s->end
            : raw <= 0.0f ? s->start
                          : ValueTraits<T>::Lerp(s->start, s->end, Evaluate(c.ease, raw, c.overshoot, c.period));
        if (s->snapping) v = ValueTraits<T>::Snap(v);
        s->set(v);
    };
    return Tween(core);
}
}  // namespace detail

// Tweens any value from its current reading to `end` over `duration` seconds.
// T is float, Vector2, Vector3, Color or Quaternion (spherical interpolation).
// Set a target (SetTarget) to make it killable by target and to let it die with it.
template <class T>
Tween To(std::type_identity_t<Getter<T>> getter, std::type_identity_t<Setter<T>> setter, T end, float duration,
         bool snapping = false) {
    return detail::ValueTween<T>(std::move(getter), std::move(setter), end, duration, snapping);
}

// Tweens only the alpha of a colour; the other channels are read fresh at every update.
Tween ToAlpha(Getter<engine::Color> getter, Setter<engine::Color> setter, float endAlpha, float duration);

}  // namespace tween
