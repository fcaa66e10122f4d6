// Easing curves: map the linear progress of a tween (0..1) to the eased progress.
// Overshooting curves (Back, Elastic) leave 0..1 on the way; every curve gives 0 at 0
// and 1 at 1.
#pragma once

#include <optional>
#include <string_view>

namespace tween {

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// The curve a new tween gets unless told otherwise.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Eased progress for linear progress t in [0, 1].  overshoot drives Back (1.70158 is
// the classic ~10% overshoot) and the amplitude of Elastic; period 0 picks the
// curve's usual period.
float Evaluate(Ease ease, float t, float overshoot = 1.70158f, float period = 0.0f);

// "OutQuad" -> Ease::OutQuad; nothing for an unknown name.
std::optional<Ease> EaseFromName(std::string_view name);
std::string_view EaseName(Ease ease);

}  // namespace tween
