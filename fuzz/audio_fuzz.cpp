// WAV (or, with -DDOUSE_FUZZ_OGG, Ogg Vorbis) decoding: any bytes give a clip within
// the limits or an error, never a read outside the input.
#include <cstdlib>

#include "platform/audio/AudioClip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
#ifdef DOUSE_FUZZ_OGG
    const bool ogg = true;
#else
    const bool ogg = false;
#endif
    std::vector<uint8_t> bytes(data, data + size);
    std::string error;
    auto clip = audio::DecodeClip(bytes, ogg, error);
    if (clip && (clip->channels < 1 || clip->channels > 2 || clip->samples.size() % clip->channels)) std::abort();
    if (!clip && error.empty()) std::abort();
    return 0;
}
