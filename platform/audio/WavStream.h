// WavStream: a WAV file's samples read a piece at a time as 16-bit PCM, for clips too
// long to hold whole (the music).
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/WavFormat.h"

namespace audio {

class WavStream {
public:
    // False, with error set, when the file cannot be read or is not a WAV we play.
    bool Open(const std::string& file, std::string& error);
    int channels() const { return layout_.channels; }
    int frequency() const { return layout_.rate; }
    uint64_t frames() const { return layout_.frames(); }
    // Reads up to maxFrames frames from where the last read ended; with loop set the
    // file starts again at its end.  Fewer frames (0 at the end) when it does not loop,
    // or when the file can no longer be read.
    size_t Read(int16_t* out, size_t maxFrames, bool loop);

private:
    std::ifstream in_;
    wav::Layout layout_;
    uint64_t frame_ = 0;
    std::vector<uint8_t> raw_;
};

}  // namespace audio
