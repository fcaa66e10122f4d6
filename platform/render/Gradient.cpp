/*
 * Evaluates a colour gradient over t and reads one from template JSON. Colour keys and alpha keys
 * live in two separate lists, which SetKeys sorts by time; Evaluate runs the same Sample scan over
 * each list and joins the results. Decode checks the JSON key by key, then builds a finished
 * Gradient and returns an applier that copies it into the target field.
 */
#include "platform/render/Gradient.h"

#include <algorithm>

namespace render {

using engine::Color;

// Goes through SetKeys so that keys given in any order end up sorted.
Gradient::Gradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas, Mode m) : mode(m) {
    SetKeys(std::move(colors), std::move(alphas));
}

void Gradient::SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
    colors_ = std::move(colors);
    alphas_ = std::move(alphas);
    // Sample needs ascending times. The stable sort keeps keys of equal time in the order given,
    // so two keys at 0.5 make a hard step: up to 0.5 the first counts, just past it the second.
    std::stable_sort(colors_.begin(), colors_.end(), [](auto& a, auto& b) { return a.time < b.time; });
    std::stable_sort(alphas_.begin(), alphas_.end(), [](auto& a, auto& b) { return a.time < b.time; });
}

namespace {
// Index of the first key at or after t, and the blend factor from the key before it.
template <class K, class V, class Lerp>
V Sample(const std::vector<K>& keys, float t, Gradient::Mode mode, V fallback, V (*value)(const K&), Lerp lerp) {
    if (keys.empty()) return fallback;
    if (t <= keys.front().time) return value(keys.front());
    // With blended keys at 0.25 and 0.75, t = 0.5 stops at the second with f = 0.25 / 0.5 = 0.5.
    // Fixed mode returns that second key outright, so a key's value covers the stretch leading up
    // to its time, not the one after it.
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            if (mode == Gradient::Mode::Fixed) return value(keys[i]);
            float span = keys[i].time - keys[i - 1].time;
            float f = span > 0 ? (t - keys[i - 1].time) / span : 1.0f;
            return lerp(value(keys[i - 1]), value(keys[i]), f);
        }
    }
    return value(keys.back());
}
Color ColorOf(const GradientColorKey& k) { return k.color; }
float AlphaOf(const GradientAlphaKey& k) { return k.alpha; }
}  // namespace

Color Gradient::Evaluate(float t) const {
    t = engine::Mathf::Clamp01(t);
    Color c = Sample<GradientColorKey, Color>(colors_, t, mode, Color::white(), ColorOf,
                                              [](Color a, Color b, float f) { return Color::Lerp(a, b, f); });
    // Alpha keys replace the alpha carried by the colour keys. Without alpha keys the sampled
    // colour keeps its own alpha, or 1 if there are no colour keys either.
    c.a = Sample<GradientAlphaKey, float>(alphas_, t, mode, colors_.empty() ? 1.0f : c.a, AlphaOf,
                                          [](float a, float b, float f) { return a + (b - a) * f; });
    return c;
}

}  // namespace render

namespace engine {

Applier<render::Gradient> FieldCodec<render::Gradient>::Decode(const Json& j, LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.Error(ctx.path, "a gradient {\"colors\": [...], \"alphas\": [...]}");
        return {};
    }
    std::vector<render::GradientColorKey> colors;
    std::vector<render::GradientAlphaKey> alphas;
    // A bad key only clears this flag, so the loops go on and report every bad key before the
    // whole gradient is dropped.
    bool ok = true;
    if (j.contains("colors")) {
        const Json& list = j["colors"];
        for (size_t i = 0; list.is_array() && i < list.size(); ++i) {
            const Json& k = list[i];
            render::GradientColorKey key;
            if (!k.is_object() || !k.contains("color") || !detail::ReadColor(k["color"], key.color) ||
                (k.contains("time") && !k["time"].is_number())) {
                ctx.Error(ctx.path + ".colors[" + std::to_string(i) + "]", "{\"color\": colour, \"time\": 0..1}");
                ok = false;
                continue;
            }
            key.time = k.value("time", 0.0f);
            colors.push_back(key);
        }
    }
    if (j.contains("alphas")) {
        const Json& list = j["alphas"];
        for (size_t i = 0; list.is_array() && i < list.size(); ++i) {
            const Json& k = list[i];
            if (!k.is_object() || !k.contains("alpha") || !k["alpha"].is_number() ||
                (k.contains("time") && !k["time"].is_number())) {
                ctx.Error(ctx.path + ".alphas[" + std::to_string(i) + "]", "{\"alpha\": 0..1, \"time\": 0..1}");
                ok = false;
                continue;
            }
            alphas.push_back({k["alpha"].get<float>(), k.value("time", 0.0f)});
        }
    }
    auto mode = j.value("mode", std::string("blend")) == "fixed" ? render::Gradient::Mode::Fixed
                                                                  : render::Gradient::Mode::Blend;
    if (!ok) return {};
    render::Gradient g(colors, alphas, mode);
    // The applier owns its copy of the gradient, so it stays valid after Decode returns.
    return [g](render::Gradient& f, const InstanceContext&) { f = g; };
}

}  // namespace engine
