// AudioClip: decoded 16-bit PCM (mono or stereo) loaded by path from WAV or OGG
// files.  Template fields of type AudioClipRef load clips by resource path once the
// loader is registered.  An unreadable or malformed file is one error line naming
// it and no clip.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace audio {

class AudioClip {
public:
    std::string name;
    int channels = 1;
    int frequency = 44100;
    std::vector<int16_t> samples;  // interleaved; empty until needed when loaded header-only

    int frameCount() const {
        if (!pendingFile.empty()) return pendingFrames;
        return channels > 0 ? static_cast<int>(samples.size()) / channels : 0;
    }
    float length() const { return frequency > 0 ? static_cast<float>(frameCount()) / frequency : 0.0f; }

    // Backend buffer, made on first play while a device is open.
    mutable unsigned buffer = 0;
    mutable int bufferGeneration = -1;
    ~AudioClip();
    // The file the samples were decoded from, when they may be read again.
    std::string sourceFile;

    // A clip loaded from a WAV file reads only its header; its samples are decoded from
    // this file the first time a device needs them.
    std::string pendingFile;
    int pendingFrames = 0;
    // Decodes a header-only clip's samples; false (after one error line) when the file
    // no longer decodes.
    bool LoadPendingSamples();
    // Once the device holds the samples, a clip read from a file drops its own copy and
    // goes back to header-only (a later device decodes it again).
    void ReleaseSamples();
    // Deletes the device's copy (a music piece that stopped); the next play makes it again.
    void ReleaseBuffer() const;

    // The WAV file behind the clip, empty for clips made in memory or decoded from OGG.
    const std::string& file() const { return pendingFile.empty() ? sourceFile : pendingFile; }
    // A clip this long plays from its file a piece at a time instead of being held whole.
    static constexpr float kStreamSeconds = 10.0f;
    bool streams() const { return !file().empty() && length() >= kStreamSeconds; }
};
using AudioClipRef = std::shared_ptr<const AudioClip>;

// Decodes a WAV (PCM 8/16/24/32-bit or float) or OGG Vorbis file, by its extension;
// null after one error line naming the file.  headerOnly reads a WAV's chunk headers
// (format and length) and leaves the samples for LoadPendingSamples or a stream.
AudioClipRef LoadClipFile(const std::string& file, const std::string& name, bool headerOnly = false);
// Decodes bytes of a WAV (ogg false) or OGG file; null with error set when they are
// not a clip or exceed the limits below.
inline constexpr size_t kMaxClipBytes = 64u << 20;
inline constexpr size_t kMaxClipSamples = 48000u * 2 * 600;  // ten minutes of stereo
std::shared_ptr<AudioClip> DecodeClip(const std::vector<uint8_t>& bytes, bool ogg, std::string& error);
// Builds a clip from samples (tests, generated sounds).
AudioClipRef MakeClip(std::string name, std::vector<int16_t> samples, int channels, int frequency);
// Registers the Resources loader for AudioClip (.wav, .ogg).
void RegisterClipLoader();

}  // namespace audio
