#pragma once
// The game's music: a light, bouncy loop rendered in a circle so its end runs into its start.

#include <string>

#include "tools/sfx/Synth.h"

namespace sfx {

struct MusicTrack {
    std::string name;
    float beatsPerMinute;
    int bars; // of four beats
};

const MusicTrack& MainTheme();
Buffer RenderMainTheme(float sampleRate);

} // namespace sfx
