/*
 * Turns WAV and OGG files into 16-bit clips and moves a clip's samples in and out of memory. The
 * registered loader asks LoadClipFile for headers only, so a WAV starts out as a format, a length
 * and a pendingFile, while an OGG is decoded whole. LoadPendingSamples later swaps that file name
 * for samples, and ReleaseSamples swaps them back. At each moment pendingFile decides whether the
 * length comes from pendingFrames or from the samples, so the two functions must change these
 * fields together.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <typeindex>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/WavFormat.h"
#include "platform/audio/WavStream.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"

extern "C" int stb_vorbis_decode_memory(const unsigned char* mem, int len, int* channels, int* sample_rate, short** output);

namespace audio {

// The generation lets the device ignore a buffer that belonged to an earlier, closed device.
AudioClip::~AudioClip() { AudioDevice::ReleaseBuffer(buffer, bufferGeneration); }

namespace {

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

// Returns an error description, or empty on success.
std::string DecodeWav(const std::vector<uint8_t>& d, AudioClip& clip) {
    wav::Layout layout;
    auto readAt = [&d](uint64_t offset, uint8_t* dst, size_t n) -> size_t {
        if (offset >= d.size()) return 0;
        // A read that crosses the end is cut short, and the returned count tells the layout reader
        // so.
        size_t k = std::min<size_t>(n, d.size() - static_cast<size_t>(offset));
        std::memcpy(dst, d.data() + offset, k);
        return k;
    };
    if (std::string error = wav::ReadLayout(readAt, d.size(), layout); !error.empty()) return error;
    size_t n = static_cast<size_t>(layout.frames()) * static_cast<size_t>(layout.channels);
    clip.channels = layout.channels;
    clip.frequency = layout.rate;
    // Tested before the resize, so a header that claims an enormous length costs no allocation.
    // The limit is 57,600,000 samples counted over all channels.
    if (n > kMaxClipSamples) return "longer than the longest clip allowed";
    clip.samples.resize(n);
    wav::ToPcm16(d.data() + layout.dataOffset, n, layout, clip.samples.data());
    return "";
}

// A WAV file's format and length from its chunk headers alone, without reading its
// samples.
std::string ReadWavHeader(const std::string& file, AudioClip& clip) {
    WavStream stream;
    std::string error;
    if (!stream.Open(file, error)) return error;
    uint64_t samples = stream.frames() * static_cast<uint64_t>(stream.channels());
    clip.channels = stream.channels();
    clip.frequency = stream.frequency();
    if (samples > kMaxClipSamples) return "longer than the longest clip allowed";
    // The limit just tested also guarantees that the frame count fits an int.
    clip.pendingFrames = static_cast<int>(stream.frames());
    return "";
}

std::string DecodeOgg(const std::vector<uint8_t>& d, AudioClip& clip) {
    int channels = 0, rate = 0;
    short* out = nullptr;
    // The int cast holds because DecodeClip has already refused anything above 64 MiB. The result
    // counts frames per channel while out is interleaved, so 1000 stereo frames are 2000 samples
    // to copy. The decoder allocates out with malloc, so each path that received it must free it.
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
    // An OGG's length is known only after decoding, so its limit is applied here; DecodeWav has
    // already tested its own.
    if (error.empty() && clip->samples.size() > kMaxClipSamples) error = "longer than the longest clip allowed";
    if (!error.empty()) return nullptr;
    return clip;
}

AudioClipRef LoadClipFile(const std::string& file, const std::string& name, bool headerOnly) {
    std::string ext = std::filesystem::path(file).extension().string();
    for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string err;
    std::shared_ptr<AudioClip> clip;
    std::error_code ec;
    uintmax_t size = std::filesystem::file_size(file, ec);
    // Only a WAV can stay header-only. An OGG takes the full decode even when headerOnly is set,
    // and so does a file whose size cannot be read, which leaves the error to ReadFile.
    if (headerOnly && ext == ".wav" && !ec) {
        clip = std::make_shared<AudioClip>();
        // This path never reaches DecodeClip, so the byte limit is applied here as well.
        err = size > kMaxClipBytes ? "larger than " + std::to_string(kMaxClipBytes) + " bytes" : ReadWavHeader(file, *clip);
        if (err.empty()) clip->pendingFile = file;
        else clip = nullptr;
    } else {
        std::vector<uint8_t> bytes;
        if (!ReadFile(file, bytes)) {
            engine::Log::Error("[audio] cannot read audio clip \"" + file + "\"");
            return nullptr;
        }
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
    // The pending state is cleared before decoding, so a file that fails is not tried again: the
    // clip is left with no samples and length 0, and later calls return true without another error
    // line.
    std::string file = std::move(pendingFile);
    pendingFile.clear();
    pendingFrames = 0;
    AudioClipRef full = LoadClipFile(file, name);
    if (!full) return false;
    // The cast is valid because the clip was just created as a non-const object and full is its
    // only owner, so its samples can be moved instead of copied.
    samples = std::move(const_cast<AudioClip&>(*full).samples);
    channels = full->channels;
    frequency = full->frequency;
    sourceFile = file;
    return true;
}

void AudioClip::ReleaseSamples() {
    // Only LoadPendingSamples sets sourceFile, so clips made in memory or decoded from OGG keep
    // their samples, as nothing could bring them back.
    if (sourceFile.empty() || !pendingFile.empty() || samples.empty()) return;
    // The frame count must be taken first: once pendingFile is set, frameCount() answers from
    // pendingFrames.
    pendingFrames = frameCount();
    pendingFile = sourceFile;
    // Swapping with an empty vector gives the memory back, which clear() would not do.
    std::vector<int16_t>().swap(samples);
}

void AudioClip::ReleaseBuffer() const {
    AudioDevice::ReleaseBuffer(buffer, bufferGeneration);
    // Forgetting the name makes the next BufferOf build a new buffer instead of returning a
    // deleted one.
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
