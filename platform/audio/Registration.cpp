/*
 * Turns JSON rolloff keys into a curve and registers the audio components, with the AudioSource
 * fields that templates can set.
 */
#include <algorithm>
#include "platform/audio/Audio.h"
#include "platform/engine/Template.h"

namespace engine {
// Checks the whole list before building anything: one malformed key rejects the curve and yields
// an empty applier. An empty list passes and gives a curve without keys.
Applier<audio::RolloffCurve> FieldCodec<audio::RolloffCurve>::Decode(const Json& j, LoadContext& ctx) {
    audio::RolloffCurve c;
    bool ok = j.is_array();
    if (ok)
        for (auto& k : j) {
            if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_number()) { ok = false; break; }
            c.keys.push_back({k[0].get<float>(), k[1].get<float>()});
        }
    if (!ok) { ctx.Error(ctx.path, "a list of [distance fraction, gain] keys"); return {}; }
    // Keys may be written in any order: [[1, 0], [0, 1]] is stored as time 0 with gain 1, then
    // time 1 with gain 0.
    std::sort(c.keys.begin(), c.keys.end(), [](auto& a, auto& b) { return a.time < b.time; });
    // The lambda owns a copy of the curve, as c ends with this call.
    return [c](audio::RolloffCurve& f, const InstanceContext&) { f = c; };
}
}  // namespace engine

namespace audio {

void RegisterComponents() {
    RegisterClipLoader();
    auto& r = engine::ComponentRegistry::Get();
    r.Register<AudioSource>("AudioSource")
        .Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("mute", &AudioSource::mute)
        .Field("spatialBlend", &AudioSource::spatialBlend)
        .Field("minDistance", &AudioSource::minDistance)
        .Field("maxDistance", &AudioSource::maxDistance)
        .Field("rolloffMode", &AudioSource::rolloffMode)
        .Field("customRolloff", &AudioSource::customRolloff);
    r.Register<AudioListener>("AudioListener");
}

}  // namespace audio
