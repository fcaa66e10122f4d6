// Writes small WAV files and sine tones for the audio tests.
#pragma once

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace wavkit {

// The value is the same in each channel of a frame, and a fraction of a frame is dropped: 0.25 s
// at 8000 Hz in 2 channels gives 2000 frames, so 4000 interleaved samples.
inline std::vector<int16_t> Sine(float seconds, int rate = 44100, float hz = 440, int channels = 1) {
    std::vector<int16_t> s;
    int frames = static_cast<int>(seconds * rate);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s.push_back(static_cast<int16_t>(12000 * std::sin(2 * 3.14159265 * hz * i / rate)));
    return s;
}

// Low byte first, as RIFF wants, whatever the byte order of the machine.
inline void Put32(std::string& o, uint32_t v) { for (int i = 0; i < 4; ++i) o += static_cast<char>((v >> (8 * i)) & 255); }
inline void Put16(std::string& o, uint16_t v) { o += static_cast<char>(v & 255); o += static_cast<char>(v >> 8); }

// A PCM WAV of the given bits (8 or 16) from 16-bit samples.
inline void WriteWav(const std::string& file, const std::vector<int16_t>& samples, int channels, int rate, int bits = 16) {
    std::string data;
    for (int16_t s : samples) {
        // 8-bit WAV samples are unsigned with silence at 128, so the high byte moves from
        // -128..127 to 0..255 and the low byte is lost.
        if (bits == 8) data += static_cast<char>((s >> 8) + 128);
        else Put16(data, static_cast<uint16_t>(s));
    }
    std::string o = "RIFF";
    // The 36 bytes after this field and before the samples are 4 for WAVE, 24 for the format chunk
    // and 8 for the data header.
    Put32(o, static_cast<uint32_t>(36 + data.size()));
    o += "WAVEfmt ";
    Put32(o, 16);
    Put16(o, 1);
    Put16(o, static_cast<uint16_t>(channels));
    Put32(o, static_cast<uint32_t>(rate));
    Put32(o, static_cast<uint32_t>(rate * channels * bits / 8));
    Put16(o, static_cast<uint16_t>(channels * bits / 8));
    Put16(o, static_cast<uint16_t>(bits));
    o += "data";
    Put32(o, static_cast<uint32_t>(data.size()));
    o += data;
    std::ofstream(file, std::ios::binary) << o;
}

}  // namespace wavkit
