/*
 * Builds tweens whose value needs more than a plain blend of two ends: alpha alone, Euler angles,
 * jumps, and paths of offsets. Each of these builders keeps its getter, setter and parameters in a
 * shared state block, creates a core in the current TweenManager and gives it two closures.
 * startup reads the starting value and fixes what depends on it; apply turns raw progress into a
 * value and writes it, so startup has to run first. Punch and Shake only compute swings and their
 * durations and hand both to OffsetPath.
 */
#include "platform/tween/Effects.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Random.h"

namespace tween {

using engine::Color;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {
Vector3 Snap(Vector3 v) { return detail::ValueTraits<Vector3>::Snap(v); }

// Loop lengths that grow as the swings fade (fadeOut) or stay even, scaled to `duration`.
std::vector<float> SwingDurations(float duration, int iterations, bool growing) {
    std::vector<float> d(static_cast<size_t>(iterations));
    float sum = 0;
    for (int i = 0; i < iterations; ++i) {
        float perc = static_cast<float>(i + 1) / static_cast<float>(iterations);
        d[static_cast<size_t>(i)] = growing ? duration * perc : duration / static_cast<float>(iterations);
        sum += d[static_cast<size_t>(i)];
    }
    // Rescales the lengths to add up to duration. With duration 1 and 4 growing swings, 0.25, 0.5,
    // 0.75 and 1 sum to 2.5, so k is 0.4 and the swings last 0.1, 0.2, 0.3 and 0.4. A sum of 0
    // gives k = 0 instead of a division by zero.
    const float k = sum > 0 ? duration / sum : 0;
    for (float& x : d) x *= k;
    return d;
}

// At least 2, which leaves one real swing before the closing return to zero. The product is cut
// down, not rounded: 10 a second over 0.75 s gives 7.
int SwingCount(int vibrato, float duration) {
    return std::max(2, static_cast<int>(static_cast<float>(vibrato) * duration));
}

Vector3 FromAngle(float degrees, float magnitude) {
    float r = degrees * engine::Mathf::Deg2Rad;
    return {magnitude * std::cos(r), magnitude * std::sin(r), 0};
}
}  // namespace

Tween ToAlpha(Getter<Color> getter, Setter<Color> setter, float endAlpha, float duration) {
    struct State {
        Getter<Color> get;
        Setter<Color> set;
        float start = 0, end = 0, given = 0;
    };
    // Both closures hold the same block, so apply sees what startup stored, and it lives as long
    // as either closure does.
    auto s = std::make_shared<State>();
    s->get = std::move(getter);
    s->set = std::move(setter);
    s->given = endAlpha;
    auto core = TweenManager::Current().Create(duration);
    core->startup = [s](detail::TweenCore& c) {
        s->start = s->get().a;
        s->end = c.relative ? s->start + s->given : s->given;
    };
    core->apply = [s](detail::TweenCore& c, float raw) {
        // The colour is read again on each update and only its alpha replaced, so changes that
        // other code makes to red, green and blue survive.
        Color col = s->get();
        // The end value is used as it is at the last step, so rounding in the blend can't leave
        // alpha slightly off.
        col.a = raw >= 1.0f ? s->end : s->start + (s->end - s->start) * Evaluate(c.ease, raw, c.overshoot, c.period);
        s->set(col);
    };
    return Tween(core);
}

Tween RotateEuler(Getter<Quaternion> getter, Setter<Quaternion> setter, Vector3 endEuler, float duration,
                  RotateMode mode) {
    struct State {
        Getter<Quaternion> get;
        Setter<Quaternion> set;
        Vector3 start, change, given;
        RotateMode mode;
    };
    auto s = std::make_shared<State>();
    s->get = std::move(getter);
    s->set = std::move(setter);
    s->given = endEuler;
    s->mode = mode;
    auto core = TweenManager::Current().Create(duration);
    core->startup = [s](detail::TweenCore& c) {
        s->start = s->get().eulerAngles();
        if (c.relative) {
            // A relative turn takes the given angles as the change itself; the mode plays no part.
            s->change = s->given;
        } else if (s->mode == RotateMode::Fast) {
            // From 350 to 10 an axis turns by +20, not by -340.
            for (int i = 0; i < 3; ++i) s->change[i] = engine::Mathf::DeltaAngle(s->start[i], s->given[i]);
        } else {
            // From 0 to 720 the change stays 720, two full turns.
            s->change = s->given - s->start;
        }
    };
    core->apply = [s](detail::TweenCore& c, float raw) {
        float e = raw >= 1.0f ? 1.0f : Evaluate(c.ease, raw, c.overshoot, c.period);
        // Computed from the start angles each time, so no error builds up from update to update.
        s->set(Quaternion::Euler(s->start + s->change * e));
    };
    return Tween(core);
}

Tween Jump(Getter<Vector3> getter, Setter<Vector3> setter, Vector3 end, float jumpPower, int numJumps,
           float duration, bool snapping) {
    struct State {
        Getter<Vector3> get;
        Setter<Vector3> set;
        Vector3 start, end, given;
        float power = 0;
        int jumps = 1;
        bool snapping = false;
    };
    auto s = std::make_shared<State>();
    s->get = std::move(getter);
    s->set = std::move(setter);
    s->given = end;
    s->power = jumpPower;
    s->jumps = std::max(1, numJumps);
    s->snapping = snapping;
    auto core = TweenManager::Current().Create(duration);
    core->startup = [s](detail::TweenCore& c) {
        s->start = s->get();
        s->end = c.relative ? s->start + s->given : s->given;
    };
    core->apply = [s](detail::TweenCore& c, float raw) {
        Vector3 p;
        if (raw >= 1.0f) {
            // Landing skips the arc formula, so the last value is the end itself.
            p = s->end;
        } else {
            float e = Evaluate(c.ease, raw, c.overshoot, c.period);
            p = s->start + (s->end - s->start) * e;
            // One parabola per jump, zero at both ends of each.
            float k = e * static_cast<float>(s->jumps);
            // Fraction of the current jump, from 0 to 1; 4u(1 - u) peaks at 1 halfway. With 2
            // jumps, e = 0.25 gives k = 0.5 and u = 0.5, the full power above the line, and e =
            // 0.5 gives k = 1 and u = 0, back on it.
            float u = k - std::floor(k);
            p.y += s->power * 4.0f * u * (1.0f - u);
        }
        s->set(s->snapping ? Snap(p) : p);
    };
    return Tween(core);
}

Tween OffsetPath(Getter<Vector3> getter, Setter<Vector3> setter, std::vector<Vector3> offsets,
                 std::vector<float> durations, bool snapping) {
    struct State {
        Getter<Vector3> get;
        Setter<Vector3> set;
        Vector3 start;
        std::vector<Vector3> offsets;
        std::vector<float> durations;
        bool snapping = false;
    };
    auto s = std::make_shared<State>();
    s->get = std::move(getter);
    s->set = std::move(setter);
    s->offsets = std::move(offsets);
    s->durations = std::move(durations);
    // One duration per offset: missing ones become 0 and extra ones are dropped, which keeps the
    // indexing in apply within range.
    s->durations.resize(s->offsets.size(), 0.0f);
    s->snapping = snapping;
    float total = 0;
    for (float d : s->durations) total += d;
    auto core = TweenManager::Current().Create(total);
    core->startup = [s](detail::TweenCore&) { s->start = s->get(); };
    core->apply = [s](detail::TweenCore& c, float raw) {
        // back() needs at least one element; an empty path writes nothing.
        if (s->offsets.empty()) return;
        Vector3 offset = s->offsets.back();
        if (raw < 1.0f) {
            float time = raw * c.duration;
            float segStart = 0;
            for (size_t i = 0; i < s->offsets.size(); ++i) {
                float d = s->durations[i];
                // The last segment also takes a time that rounding has put past the sum of the
                // durations.
                if (time < segStart + d || i + 1 == s->offsets.size()) {
                    Vector3 from = i == 0 ? Vector3::zero() : s->offsets[i - 1];
                    // A segment without length counts as finished. With durations 0.1 and 0.4, raw
                    // 0.6 is time 0.3, so u is (0.3 - 0.1) / 0.4 = 0.5 in the second segment,
                    // before easing.
                    float u = d > 0 ? std::clamp((time - segStart) / d, 0.0f, 1.0f) : 1.0f;
                    offset = from + (s->offsets[i] - from) * Evaluate(c.ease, u, c.overshoot, c.period);
                    break;
                }
                segStart += d;
            }
        }
        Vector3 p = s->start + offset;
        s->set(s->snapping ? Snap(p) : p);
    };
    return Tween(core);
}

Tween Punch(Getter<Vector3> getter, Setter<Vector3> setter, Vector3 direction, float duration, int vibrato,
            float elasticity, bool snapping) {
    elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    float strength = direction.magnitude();
    const int n = SwingCount(vibrato, duration);
    const float decay = strength / static_cast<float>(n);
    std::vector<Vector3> offsets(static_cast<size_t>(n));
    // Even swings go along direction and odd ones against it, within a strength that shrinks each
    // time. Direction (0, 4, 0) with n = 4 and elasticity 0.5 gives y offsets 4, -1.5, 2 and the
    // closing 0.
    for (int i = 0; i < n - 1; ++i) {
        if (i == 0) offsets[0] = direction;
        else if (i % 2 == 1) offsets[static_cast<size_t>(i)] = -Vector3::ClampMagnitude(direction, strength * elasticity);
        else offsets[static_cast<size_t>(i)] = Vector3::ClampMagnitude(direction, strength);
        strength -= decay;
    }
    offsets.back() = Vector3::zero();
    return OffsetPath(std::move(getter), std::move(setter), std::move(offsets), SwingDurations(duration, n, true),
                      snapping);
}

Tween Shake(Getter<Vector3> getter, Setter<Vector3> setter, float duration, float strength, int vibrato,
            float randomness, bool snapping, bool fadeOut, bool ignoreZ) {
    randomness = std::clamp(randomness, 0.0f, 180.0f);
    const int n = SwingCount(vibrato, duration);
    const float decay = strength / static_cast<float>(n);
    float magnitude = strength;
    // Random values are drawn here, while the tween is built, so its loops repeat the same jolts.
    // Adding or reordering draws changes what a seeded run replays.
    float angle = engine::Random::Range(0.0f, 360.0f);
    std::vector<Vector3> offsets(static_cast<size_t>(n));
    for (int i = 0; i < n - 1; ++i) {
        // After an angle of 30 with randomness 90, the next lies between -240 and -60, up to 90
        // degrees either side of the opposite.
        if (i > 0) angle = angle - 180.0f + engine::Random::Range(-randomness, randomness);
        Vector3 v = FromAngle(angle, magnitude);
        // Turning about the up axis moves part of x into z and keeps the jolt's length.
        if (!ignoreZ) v = Quaternion::AngleAxis(engine::Random::Range(-randomness, randomness), Vector3::up()) * v;
        offsets[static_cast<size_t>(i)] = v;
        if (fadeOut) magnitude -= decay;
    }
    offsets.back() = Vector3::zero();
    return OffsetPath(std::move(getter), std::move(setter), std::move(offsets),
                      SwingDurations(duration, n, fadeOut), snapping);
}

Tween Shake(Getter<Vector2> getter, Setter<Vector2> setter, float duration, float strength, int vibrato,
            float randomness, bool snapping, bool fadeOut) {
    Getter<Vector3> get3 = [g = std::move(getter)] {
        Vector2 v = g();
        return Vector3{v.x, v.y, 0};
    };
    // Drops z, which is why ignoreZ is passed as true below: a tilt into z would shorten the
    // visible jolt.
    Setter<Vector3> set3 = [s = std::move(setter)](Vector3 v) { s(Vector2{v.x, v.y}); };
    return Shake(std::move(get3), std::move(set3), duration, strength, vibrato, randomness, snapping, fadeOut, true);
}

}  // namespace tween
