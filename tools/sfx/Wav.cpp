/*
 * Converts between float samples and 16-bit mono PCM WAV data, in memory or on disk. Encoding
 * writes a fixed 44-byte header followed by the samples, while decoding walks the chunks and so
 * also accepts files with extra chunks before the data. The file functions are thin wrappers
 * around that pair. Failures are reported through the return value, with the reason in `error`,
 * which is left untouched on success.
 */
#include "tools/sfx/Wav.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace sfx {

namespace {

void PutU16(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>((value >> shift) & 0xFF));
}

void PutTag(std::vector<uint8_t>& out, const char* tag)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

// Assembles bytes from low to high, so the result doesn't depend on the machine's byte order. The
// caller must make sure that four bytes exist at `at`.
uint32_t GetU32(const std::vector<uint8_t>& in, std::size_t at)
{
    return static_cast<uint32_t>(in[at]) | static_cast<uint32_t>(in[at + 1]) << 8 |
           static_cast<uint32_t>(in[at + 2]) << 16 | static_cast<uint32_t>(in[at + 3]) << 24;
}

uint16_t GetU16(const std::vector<uint8_t>& in, std::size_t at)
{
    return static_cast<uint16_t>(in[at] | in[at + 1] << 8);
}

bool TagAt(const std::vector<uint8_t>& in, std::size_t at, const char* tag)
{
    return std::equal(tag, tag + 4, in.begin() + static_cast<std::ptrdiff_t>(at));
}

} // namespace

std::vector<uint8_t> EncodeWav(const std::vector<float>& samples, uint32_t sampleRate)
{
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field: 44 - 8 = 36 bytes of header, plus the
    // samples.
    PutU32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, 1); // PCM
    PutU16(out, 1); // mono
    PutU32(out, sampleRate);
    // Bytes per second, then bytes per sample frame, then bits per sample.
    PutU32(out, sampleRate * 2);
    PutU16(out, 2);
    PutU16(out, 16);
    PutTag(out, "data");
    PutU32(out, dataBytes);
    for (float sample : samples) {
        // Clamping comes first because converting an out-of-range float to int16_t is undefined.
        // Scaling by 32767 keeps both signs symmetric, so -32768 is never written.
        const float scaled = std::round(std::clamp(sample, -1.0f, 1.0f) * 32767.0f);
        PutU16(out, static_cast<uint16_t>(static_cast<int16_t>(scaled)));
    }
    return out;
}

std::optional<WavClip> DecodeWav(const std::vector<uint8_t>& bytes, std::string& error)
{
    // The length test must come first, since TagAt reads without checking bounds.
    if (bytes.size() < 12 || !TagAt(bytes, 0, "RIFF") || !TagAt(bytes, 8, "WAVE")) {
        error = "not a RIFF/WAVE file";
        return std::nullopt;
    }
    WavClip clip;
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const uint32_t size = GetU32(bytes, at + 4);
        const std::size_t body = at + 8;
        // The loop condition guarantees that `body` is within the file, so the subtraction can't
        // wrap below zero.
        if (size > bytes.size() - body) {
            error = "chunk runs past the end of the file";
            return std::nullopt;
        }
        if (TagAt(bytes, at, "fmt ")) {
            // The size test guards the field reads after it, the last of which ends at byte 16 of
            // the body.
            if (size < 16 || GetU16(bytes, body) != 1 || GetU16(bytes, body + 2) != 1 || GetU16(bytes, body + 14) != 16) {
                error = "only 16-bit PCM mono is supported";
                return std::nullopt;
            }
            clip.sampleRate = GetU32(bytes, body + 4);
            haveFormat = true;
        } else if (TagAt(bytes, at, "data")) {
            if (!haveFormat) {
                error = "data chunk before the format chunk";
                return std::nullopt;
            }
            // An odd last byte is dropped: a size of 5 gives 2 samples. Decoding stops at this
            // chunk, so later ones are not looked at.
            clip.samples.resize(size / 2);
            for (std::size_t i = 0; i < clip.samples.size(); ++i) {
                // The cast to int16_t restores the sign: 0xFFFF becomes -1.
                clip.samples[i] = static_cast<int16_t>(GetU16(bytes, body + i * 2));
            }
            return clip;
        }
        // A chunk at 12 with size 3 has its body at 20, and the next chunk starts at 24.
        at = body + size + (size & 1); // chunks are padded to even sizes
    }
    error = "no data chunk";
    return std::nullopt;
}

bool WriteWav(const std::string& path, const std::vector<float>& samples, uint32_t sampleRate, std::string& error)
{
    const std::vector<uint8_t> bytes = EncodeWav(samples, sampleRate);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open also ends up here, because writing to a stream that didn't open leaves it in a
    // failed state.
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

std::optional<WavClip> ReadWav(const std::string& path, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot open " + path;
        return std::nullopt;
    }
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    auto clip = DecodeWav(bytes, error);
    // DecodeWav knows only the bytes, so the path is added here.
    if (!clip) error = path + ": " + error;
    return clip;
}

} // namespace sfx
