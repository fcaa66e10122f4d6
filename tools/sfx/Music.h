#pragma once
// The game's music: one piece per screen (home, level, boss), each rendered in a circle so
// its end runs into its start.

#include <string>
#include <vector>

#include "tools/sfx/Synth.h"

namespace sfx {

struct MusicTrack {
    std::string name;
    float beatsPerMinute;
    int bars; // of four beats
};

const std::vector<MusicTrack>& MusicTracks();
// The named piece, or an empty buffer when there is none of that name.
Buffer RenderMusic(const std::string& name, float sampleRate);

} // namespace sfx
