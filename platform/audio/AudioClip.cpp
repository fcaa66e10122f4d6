#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <typeindex>

#include "platform/audio/AudioDevice.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"

extern "C" int stb_vorbis_decode_memory(const unsigned char* mem, int len, int* channels, int* sample_rate, short** output);

namespace audio {

AudioClip::~AudioClip() { AudioDevice::ReleaseBuffer(buffer, bufferGeneration); }

namespace {

uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

bool ReadFile(const std::string& file, std::vector<uint8_t>& out) {
    // One sized read: start-up loads every clip.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return false;
    std::streamoff size = in.tellg();
    if (size < 0) return false;
    out.resize(static_cast<size_t>(size));
    in.seekg(0);
    return size == 0 || static_cast<bool>(in.read(reinterpret_cast<char*>(out.data()), size));
}

// Returns an error description, or empty on success.  headerOnly checks the format and
// counts the frames without converting them.
std::string DecodeWav(const std::vector<uint8_t>& d, AudioClip& clip, bool headerOnly = false) {
    if (d.size() < 12 || std::memcmp(d.data(), "RIFF", 4) != 0 || std::memcmp(d.data() + 8, "WAVE", 4) != 0)
        return "not a RIFF/WAVE file";
    int format = 0, channels = 0, rate = 0, bits = 0;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    size_t pos = 12;
    while (pos + 8 <= d.size()) {
        uint32_t size = U32(d.data() + pos + 4);
        const uint8_t* body = d.data() + pos + 8;
        size_t avail = d.size() - pos - 8;
        if (std::memcmp(d.data() + pos, "fmt ", 4) == 0) {
            if (size < 16 || avail < 16) return "truncated format chunk";
            format = U16(body);
            channels = U16(body + 2);
            rate = static_cast<int>(U32(body + 4));
            bits = U16(body + 14);
            if (format == 0xFFFE && size >= 26 && avail >= 26) format = U16(body + 24);  // extensible: sub-format
        } else if (std::memcmp(d.data() + pos, "data", 4) == 0) {
            data = body;
            dataSize = std::min<size_t>(size, avail);
        }
        // In size_t: a chunk size near 4 GiB must not wrap the step to zero (a hang).
        pos += 8 + static_cast<size_t>(size) + (size & 1);
    }
    if (!format) return "no format chunk";
    if (!data) return "no data chunk";
    if (channels < 1 || channels > 2) return "unsupported channel count " + std::to_string(channels);
    if (rate <= 0) return "bad sample rate";
    bool pcm = format == 1, flt = format == 3;
    if (!(pcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) && !(flt && bits == 32))
        return "unsupported sample format (format " + std::to_string(format) + ", " + std::to_string(bits) + " bits)";
    size_t bytes = static_cast<size_t>(bits / 8);
    size_t n = dataSize / bytes;
    n -= n % static_cast<size_t>(channels);
    clip.channels = channels;
    clip.frequency = rate;
    if (headerOnly) {
        clip.pendingFrames = static_cast<int>(std::min(n, kMaxClipSamples + 1) / static_cast<size_t>(channels));
        return n > kMaxClipSamples ? "longer than the longest clip allowed" : "";
    }
    clip.samples.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = data + i * bytes;
        int16_t v = 0;
        if (flt) {
            float f;
            std::memcpy(&f, p, 4);
            if (!std::isfinite(f)) f = 0;  // a NaN has no 16-bit value
            f = f < -1 ? -1 : (f > 1 ? 1 : f);
            v = static_cast<int16_t>(f * 32767.0f);
        } else if (bits == 8) v = static_cast<int16_t>((p[0] - 128) << 8);
        else if (bits == 16) v = static_cast<int16_t>(U16(p));
        else if (bits == 24) v = static_cast<int16_t>(p[1] | (p[2] << 8));
        else v = static_cast<int16_t>(p[2] | (p[3] << 8));
        clip.samples[i] = v;
    }
    return "";
}

std::string DecodeOgg(const std::vector<uint8_t>& d, AudioClip& clip) {
    int channels = 0, rate = 0;
    short* out = nullptr;
    int frames = stb_vorbis_decode_memory(d.data(), static_cast<int>(d.size()), &channels, &rate, &out);
    if (frames < 0 || !out) return "not a readable Ogg Vorbis stream";
    if (channels < 1 || channels > 2) { free(out); return "unsupported channel count " + std::to_string(channels); }
    clip.samples.assign(out, out + static_cast<size_t>(frames) * channels);
    free(out);
    clip.channels = channels;
    clip.frequency = rate;
    return "";
}

}  // namespace

std::shared_ptr<AudioClip> DecodeClip(const std::vector<uint8_t>& bytes, bool ogg, std::string& error) {
    auto clip = std::make_shared<AudioClip>();
    if (bytes.size() > kMaxClipBytes) {
        error = "larger than " + std::to_string(kMaxClipBytes) + " bytes";
        return nullptr;
    }
    error = ogg ? DecodeOgg(bytes, *clip) : DecodeWav(bytes, *clip);
    if (error.empty() && clip->samples.size() > kMaxClipSamples) error = "longer than the longest clip allowed";
    if (!error.empty()) return nullptr;
    return clip;
}

AudioClipRef LoadClipFile(const std::string& file, const std::string& name, bool headerOnly) {
    std::vector<uint8_t> bytes;
    if (!ReadFile(file, bytes)) {
        engine::Log::Error("[audio] cannot read audio clip \"" + file + "\"");
        return nullptr;
    }
    std::string ext = std::filesystem::path(file).extension().string();
    for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string err;
    std::shared_ptr<AudioClip> clip;
    if (headerOnly && ext == ".wav" && bytes.size() <= kMaxClipBytes) {
        clip = std::make_shared<AudioClip>();
        err = DecodeWav(bytes, *clip, true);
        if (err.empty()) clip->pendingFile = file;
        else clip = nullptr;
    } else {
        clip = DecodeClip(bytes, ext == ".ogg", err);
    }
    if (!clip) {
        engine::Log::Error("[audio] malformed audio clip \"" + file + "\": " + err);
        return nullptr;
    }
    clip->name = name;
    return clip;
}

bool AudioClip::LoadPendingSamples() {
    if (pendingFile.empty()) return true;
    std::string file = std::move(pendingFile);
    pendingFile.clear();
    pendingFrames = 0;
    AudioClipRef full = LoadClipFile(file, name);
    if (!full) return false;
    samples = std::move(const_cast<AudioClip&>(*full).samples);
    channels = full->channels;
    frequency = full->frequency;
    sourceFile = file;
    return true;
}

void AudioClip::ReleaseSamples() {
    if (sourceFile.empty() || !pendingFile.empty() || samples.empty()) return;
    pendingFrames = frameCount();
    pendingFile = sourceFile;
    std::vector<int16_t>().swap(samples);
}

void AudioClip::ReleaseBuffer() const {
    AudioDevice::ReleaseBuffer(buffer, bufferGeneration);
    buffer = 0;
    bufferGeneration = -1;
}

AudioClipRef MakeClip(std::string name, std::vector<int16_t> samples, int channels, int frequency) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->samples = std::move(samples);
    clip->channels = channels;
    clip->frequency = frequency;
    return clip;
}

void RegisterClipLoader() {
    engine::Resources::RegisterLoader(std::type_index(typeid(AudioClip)), {".wav", ".ogg"},
        [](const std::filesystem::path& file, const std::string& path) -> std::shared_ptr<const void> {
            // Only the header: a clip is decoded when a device first plays it, and with no
            // sound output never.
            return LoadClipFile(file.string(), std::filesystem::path(path).filename().string(), true);
        });
}

}  // namespace audio
