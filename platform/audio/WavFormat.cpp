/*
 * Finds the format and sample data in a RIFF file and converts raw samples to 16-bit PCM.
 * ReadLayout pulls bytes through a caller's read function, so it needs no file of its own, and the
 * Layout it fills then tells ToPcm16 how to interpret the sample bytes.
 */
#include "platform/audio/WavFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace audio::wav {

namespace {
// Builds the little-endian value byte by byte, whatever the host's byte order. The top byte is
// widened to unsigned first, since 0x80 shifted by 24 does not fit an int.
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
}  // namespace

std::string ReadLayout(const ReadAt& read, uint64_t size, Layout& out) {
    uint8_t riff[12];
    if (size < 12 || read(0, riff, 12) < 12 || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
        return "not a RIFF/WAVE file";
    int format = 0, channels = 0, rate = 0, bits = 0;
    bool haveData = false;
    uint64_t dataOffset = 0, dataBytes = 0;
    uint64_t pos = 12;
    // Each chunk is a 4-byte tag, a 4-byte size and a body padded to an even length. A 5-byte
    // chunk at 12 has its body at 20, so the next header is at 20 + 5 + 1 = 26.
    while (pos + 8 <= size) {
        uint8_t head[8];
        if (read(pos, head, 8) < 8) break;
        uint32_t chunk = U32(head + 4);
        uint64_t body = pos + 8;
        uint64_t avail = size - body;
        if (std::memcmp(head, "fmt ", 4) == 0) {
            uint8_t f[26] = {};
            if (chunk < 16 || avail < 16 || read(body, f, std::min<uint64_t>(26, avail)) < 16) return "truncated format chunk";
            format = U16(f);
            channels = U16(f + 2);
            rate = static_cast<int>(U32(f + 4));
            bits = U16(f + 14);
            if (format == 0xFFFE && chunk >= 26 && avail >= 26) format = U16(f + 24);  // extensible: sub-format
        } else if (std::memcmp(head, "data", 4) == 0) {
            haveData = true;
            dataOffset = body;
            // A declared size running past the end of the file is cut to the bytes present.
            dataBytes = std::min<uint64_t>(chunk, avail);
        }
        // In 64 bits: a chunk size near 4 GiB must not wrap the step to zero (a hang).
        pos = body + chunk + (chunk & 1);
    }
    if (!format) return "no format chunk";
    if (!haveData) return "no data chunk";
    if (channels < 1 || channels > 2) return "unsupported channel count " + std::to_string(channels);
    if (rate <= 0) return "bad sample rate";
    bool pcm = format == 1, flt = format == 3;
    if (!(pcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) && !(flt && bits == 32))
        return "unsupported sample format (format " + std::to_string(format) + ", " + std::to_string(bits) + " bits)";
    // The output is written only once every check has passed, so a failed call leaves it
    // untouched.
    out.channels = channels;
    out.rate = rate;
    out.bits = bits;
    out.isFloat = flt;
    out.dataOffset = dataOffset;
    out.dataBytes = dataBytes;
    return "";
}

// The source must hold samples times bytesPerSample() bytes and the destination that many 16-bit
// values; samples counts each channel separately.
void ToPcm16(const uint8_t* src, size_t samples, const Layout& layout, int16_t* dst) {
    size_t bytes = layout.bytesPerSample();
    for (size_t i = 0; i < samples; ++i) {
        const uint8_t* p = src + i * bytes;
        int16_t v = 0;
        if (layout.isFloat) {
            float f;
            std::memcpy(&f, p, 4);
            if (!std::isfinite(f)) f = 0;  // a NaN has no 16-bit value
            f = f < -1 ? -1 : (f > 1 ? 1 : f);
            // Full scale is symmetric: 1.0 becomes 32767 and -1.0 becomes -32767.
            v = static_cast<int16_t>(f * 32767.0f);
        } else if (layout.bits == 8) v = static_cast<int16_t>((p[0] - 128) << 8);
        else if (layout.bits == 16) v = static_cast<int16_t>(U16(p));
        else if (layout.bits == 24) v = static_cast<int16_t>(p[1] | (p[2] << 8));
        else v = static_cast<int16_t>(p[2] | (p[3] << 8));
        dst[i] = v;
    }
}

}  // namespace audio::wav
