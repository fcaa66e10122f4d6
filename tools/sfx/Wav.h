#pragma once
// 16-bit PCM mono WAV files: the format of every clip the game ships.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sfx {

struct WavClip {
    uint32_t sampleRate = 0;
    std::vector<int16_t> samples;
};

// Converts [-1, 1] floats with rounding and clamping; returns false with a message on failure.
bool WriteWav(const std::string& path, const std::vector<float>& samples, uint32_t sampleRate, std::string& error);
// Reads only what WriteWav produces (PCM, mono, 16 bits); skips chunks it does not know.
std::optional<WavClip> ReadWav(const std::string& path, std::string& error);

std::vector<uint8_t> EncodeWav(const std::vector<float>& samples, uint32_t sampleRate);
std::optional<WavClip> DecodeWav(const std::vector<uint8_t>& bytes, std::string& error);

} // namespace sfx
