// audio: sound on OpenAL Soft.  Clips (WAV, OGG via stb_vorbis) load by path;
// AudioSource components play them at their object (main voice plus overlapping
// one-shots, spatial blend, distance roll-off); the listener follows an
// AudioListener or the main camera.  With no device or ALSOFT_DRIVERS=null
// everything keeps working silently.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Template.h"

namespace audio {

// Binds AudioSource / AudioListener template fields and the clip loader; call once.
void RegisterComponents();

}  // namespace audio

namespace engine {
template <>
struct FieldCodec<audio::RolloffCurve> {
    // [[distance fraction, gain], ...]
    static Applier<audio::RolloffCurve> Decode(const Json& j, LoadContext& ctx);
};
}  // namespace engine
