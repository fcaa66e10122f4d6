/*
 * Turns linear progress t into eased progress, and converts between curves and their names.
 * Evaluate fixes both ends at exactly 0 and 1, then applies the curve's formula; Back and Elastic
 * curves may leave that range in between. Bounce and Elastic have only an "Out" helper: "In" is
 * its mirror image, 1 - f(1 - t), and "InOut" joins the two at half scale. Nothing is stored
 * between calls.
 */
#include "platform/tween/Ease.h"

#include <array>
#include <cmath>

namespace tween {
namespace {

constexpr float kPi = 3.14159265358979323846f;

// Four parabolas that meet at 1, with low points at 0.75, 0.9375 and 0.984375 after the first.
// Each branch moves t to the centre of its arc: t = 0.5 becomes about -0.045, giving 0.765625.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
    if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// A sine wave around 1 that fades as t grows; the shift s makes it start at 0.
float OutElastic(float t, float amplitude, float period) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    // The period is a divisor below, so 0 stands for the default of 0.3.
    if (period == 0.0f) period = 0.3f;
    float s;
    // asin accepts nothing above 1, so a smaller amplitude is raised to 1, where the shift is a
    // quarter period.
    if (amplitude < 1.0f) { amplitude = 1.0f; s = period / 4.0f; }
    else s = period / (2.0f * kPi) * std::asin(1.0f / amplitude);
    return amplitude * std::pow(2.0f, -10.0f * t) * std::sin((t - s) * (2.0f * kPi) / period) + 1.0f;
}

// The position is the enum's numeric value, used by both name functions, so the order must follow
// Ease.
constexpr std::array<std::string_view, 28> kNames = {
    "Linear",
    "InSine", "OutSine", "InOutSine",
    "InQuad", "OutQuad", "InOutQuad",
    "InCubic", "OutCubic", "InOutCubic",
    "InQuart", "OutQuart", "InOutQuart",
    "InExpo", "OutExpo", "InOutExpo",
    "InCirc", "OutCirc", "InOutCirc",
    "InBack", "OutBack", "InOutBack",
    "InElastic", "OutElastic", "InOutElastic",
    "InBounce", "OutBounce", "InOutBounce",
};

}  // namespace

// For the Elastic curves `overshoot` is passed on as the amplitude; `period` matters to them
// alone.
float Evaluate(Ease ease, float t, float overshoot, float period) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0f - std::cos(t * kPi / 2.0f);
    case Ease::OutSine: return std::sin(t * kPi / 2.0f);
    case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1.0f);
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2.0f - t);
    case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: { float u = t - 1.0f; return u * u * u + 1.0f; }
    case Ease::InOutCubic: {
        if (t < 0.5f) return 4.0f * t * t * t;
        // u runs from -1 to 0 over the second half, so both halves meet at 0.5.
        float u = 2.0f * t - 2.0f;
        return 0.5f * u * u * u + 1.0f;
    }
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: { float u = t - 1.0f; return 1.0f - u * u * u * u; }
    case Ease::InOutQuart: {
        if (t < 0.5f) return 8.0f * t * t * t * t;
        float u = t - 1.0f;
        return 1.0f - 8.0f * u * u * u * u;
    }
    case Ease::InExpo: return std::pow(2.0f, 10.0f * (t - 1.0f));
    case Ease::OutExpo: return 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
        return t < 0.5f ? 0.5f * std::pow(2.0f, 20.0f * t - 10.0f) : 1.0f - 0.5f * std::pow(2.0f, -20.0f * t + 10.0f);
    case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc: { float u = t - 1.0f; return std::sqrt(1.0f - u * u); }
    case Ease::InOutCirc: {
        if (t < 0.5f) return 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * t * t));
        float u = 2.0f * t - 2.0f;
        return 0.5f * (std::sqrt(1.0f - u * u) + 1.0f);
    }
    // Negative until t reaches overshoot / (overshoot + 1), for example 0.5 with an overshoot of
    // 1.
    case Ease::InBack: return t * t * ((overshoot + 1.0f) * t - overshoot);
    case Ease::OutBack: { float u = t - 1.0f; return u * u * ((overshoot + 1.0f) * u + overshoot) + 1.0f; }
    case Ease::InOutBack: {
        // Each half is drawn at half height, which would shrink the overshoot; the factor makes up
        // for part of that.
        float s = overshoot * 1.525f;
        if (t < 0.5f) { float u = 2.0f * t; return 0.5f * (u * u * ((s + 1.0f) * u - s)); }
        float u = 2.0f * t - 2.0f;
        return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
    }
    case Ease::InElastic: return 1.0f - OutElastic(1.0f - t, overshoot, period);
    case Ease::OutElastic: return OutElastic(t, overshoot, period);
    case Ease::InOutElastic:
        return t < 0.5f ? 0.5f * (1.0f - OutElastic(1.0f - 2.0f * t, overshoot, period))
                        : 0.5f * OutElastic(2.0f * t - 1.0f, overshoot, period) + 0.5f;
    case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce: return OutBounce(t);
    // At t = 0.25 the first half evaluates OutBounce(0.5) = 0.765625 and returns 0.1171875.
    case Ease::InOutBounce:
        return t < 0.5f ? 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t)) : 0.5f * OutBounce(2.0f * t - 1.0f) + 0.5f;
    }
    // A value outside the enum behaves as Linear, matching the fallback in EaseName.
    return t;
}

std::optional<Ease> EaseFromName(std::string_view name) {
    // The match is exact, including capitals; an unknown name gives an empty optional.
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<Ease>(i);
    return std::nullopt;
}

std::string_view EaseName(Ease ease) {
    auto i = static_cast<size_t>(ease);
    return i < kNames.size() ? kNames[i] : std::string_view("Linear");
}

}  // namespace tween
