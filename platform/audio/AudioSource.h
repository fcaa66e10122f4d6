// AudioSource: plays clips at its object's position.  One main voice (clip, loop,
// Play/Pause/UnPause/Stop) and overlapping one-shots (PlayOneShot).  Loudness with
// distance comes from a roll-off (logarithmic, linear or a custom curve over
// 0..maxDistance) blended with flat 2D sound by spatialBlend (0 = 2D, 1 = 3D).
// Playback time is kept on the runtime's real-time clock, so isPlaying is exact in
// headless runs; the device, when there is one, only renders the sound.
#pragma once

#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace audio {

// Piecewise-linear curve of (time, value) keys, sorted by time.
struct RolloffCurve {
    struct Key {
        float time = 0, value = 0;
    };
    std::vector<Key> keys;
    float Evaluate(float t) const;
};

enum class RolloffMode { Logarithmic = 0, Linear = 1, Custom = 2 };

class AudioSource : public engine::Component {
public:
    AudioClipRef clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;
    float spatialBlend = 0.0f;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    RolloffMode rolloffMode = RolloffMode::Logarithmic;
    // Custom roll-off: gain over distance / maxDistance (0..1).
    RolloffCurve customRolloff;

    void Play();
    void PlayOneShot(const AudioClipRef& oneShot, float volumeScale = 1.0f);
    void Pause();
    void UnPause();
    void Stop();
    // True while the main voice plays (not paused) or a one-shot is still sounding.
    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    // Seconds into the main clip.
    float time() const { return time_; }

    // Gain from distance alone (1 at or inside minDistance), before the spatial blend.
    float DistanceGain(float distance) const;
    // Total gain for a listener at this distance: volume x blend of 1 and DistanceGain.
    float ComputeGain(float distance) const;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Called by the AudioSystem every frame.
    void Advance(float realDelta);
    void ApplyToVoices(engine::Vector3 listenerPosition, engine::Quaternion listenerRotation);

private:
    // A long clip's voice plays from a few queued pieces of its file, refilled as they end.
    struct Stream;
    struct Voice {
        unsigned source = 0;
        int sourceGeneration = 0;  // the device the source belongs to
        AudioClipRef clip;
        float time = 0;
        float volumeScale = 1;
        bool playing = false;
        // What the source was last told, so a frame sends only what changed.
        bool sent = false;
        float sentGain = 0, sentPitch = 0;
        engine::Vector3 sentPosition{};
        bool sentLoop = false;
        std::shared_ptr<Stream> stream;
    };
    unsigned EnsureSource(Voice& v);
    void StartVoice(Voice& v);
    void StopVoice(Voice& v);
    bool StartStream(Voice& v, unsigned source);
    void Refill(Voice& v);
    static unsigned BufferOf(const AudioClip& c);

    Voice main_;
    std::vector<Voice> shots_;
    bool paused_ = false;
    float time_ = 0;
    bool registered_ = false;
};

// Marks the object the sound is heard from (else the object tagged "MainCamera").
class AudioListener : public engine::Component {
public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace audio
