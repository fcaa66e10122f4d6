// Gradient: colour keys and alpha keys over t in [0, 1], blended or stepped.
// Templates write it as {"colors": [{"color": "#ff0000", "time": 0}, ...],
//                        "alphas": [{"alpha": 1, "time": 0}, ...], "mode": "blend" | "fixed"}.
#pragma once

#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Template.h"

namespace render {

struct GradientColorKey {
    engine::Color color;
    float time = 0;
};
struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;
};

class Gradient {
public:
    enum class Mode { Blend, Fixed };
    Gradient() = default;
    Gradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas = {}, Mode mode = Mode::Blend);
    void SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);
    // Colour at t (clamped to [0, 1]); no keys give white.
    engine::Color Evaluate(float t) const;
    const std::vector<GradientColorKey>& colorKeys() const { return colors_; }
    const std::vector<GradientAlphaKey>& alphaKeys() const { return alphas_; }
    Mode mode = Mode::Blend;

private:
    std::vector<GradientColorKey> colors_;
    std::vector<GradientAlphaKey> alphas_;
};

}  // namespace render

namespace engine {
template <>
struct FieldCodec<render::Gradient> {
    static Applier<render::Gradient> Decode(const Json& j, LoadContext& ctx);
};
}  // namespace engine
