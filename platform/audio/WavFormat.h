// WAV files: where a RIFF file keeps its format and its samples, and those samples as
// 16-bit PCM.  Whole-clip decoding and streaming read files through this one parser.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace audio::wav {

struct Layout {
    int channels = 0;
    int rate = 0;
    int bits = 0;
    bool isFloat = false;
    uint64_t dataOffset = 0;
    uint64_t dataBytes = 0;  // as far as the file goes

    size_t bytesPerSample() const { return static_cast<size_t>(bits / 8); }
    size_t bytesPerFrame() const { return bytesPerSample() * static_cast<size_t>(channels); }
    // Whole frames only: a trailing partial frame is not played.
    uint64_t frames() const { return bytesPerFrame() ? dataBytes / bytesPerFrame() : 0; }
};

// Copies up to n bytes found at offset into dst and returns how many there were.
using ReadAt = std::function<size_t(uint64_t offset, uint8_t* dst, size_t n)>;

// Walks the chunks of a file of `size` bytes.  Empty on success, else what is wrong
// (not a RIFF/WAVE file, no format, a format we do not play).
std::string ReadLayout(const ReadAt& read, uint64_t size, Layout& out);

// Converts `samples` samples of the layout's format (8/16/24/32-bit PCM or 32-bit
// float) to 16-bit PCM.
void ToPcm16(const uint8_t* src, size_t samples, const Layout& layout, int16_t* dst);

}  // namespace audio::wav
