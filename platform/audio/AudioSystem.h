// AudioSystem: the per-runtime audio service.  Holds the device for the runtime's
// life, keeps the enabled audio sources, and once a frame (render stage) advances
// their playback clocks and sends gains, pitches and listener-relative positions to
// the device.  The listener is the first enabled AudioListener, else the object
// tagged "MainCamera", else the world origin.
#pragma once

#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"

namespace audio {

class AudioSource;
class AudioListener;

class AudioSystem {
public:
    explicit AudioSystem(engine::Runtime& runtime);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    bool deviceAvailable() const;
    // Scales every source (the app's master volume).
    float masterVolume = 1.0f;

    void Add(AudioSource* s);
    void Remove(AudioSource* s);
    void Add(AudioListener* l);
    void Remove(AudioListener* l);
    // The listener placement used this frame.
    void ListenerPlacement(engine::Vector3& position, engine::Quaternion& rotation) const;
    // Runs the per-frame work now (the render stage does it otherwise).
    void Update();

private:
    engine::Runtime& runtime_;
    int stageId_ = 0;
    bool acquired_ = false;
    bool updating_ = false;  // inside Update
    std::vector<engine::Handle<AudioSource>> sources_;
    std::vector<engine::Handle<AudioListener>> listeners_;
};

}  // namespace audio
