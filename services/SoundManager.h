// SoundManager: the sound service.  Every effect plays by name through PlayEffect, on one
// reusable element per effect name + key, with repeats under the same key throttled by
// `delta`; effects can follow a scene object as positional sound; one music track.
// Nothing sounds unless the configuration, the player's switches and volumes, and the
// clip all allow it.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Template.h"
#include "services/AResourcesManager.h"
#include "services/BaseManager.h"

namespace gearvane {

template <>
struct ResourceTypeName<audio::AudioClip> {
    static constexpr const char* value = "AudioClip";
};

// One effect object: its source, the time before which it refuses to play again, and
// what to do when its object goes.
class SoundElement : public engine::Component {
public:
    engine::Handle<audio::AudioSource> audioSource;
    float time = 0;
    std::vector<std::function<void()>> onDestroyAction;

protected:
    void Awake() override;
    void OnDestroy() override;
};

// The parameters of one play.
struct SoundEffectSetup {
    float delta = 0.03f;
    std::string key;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    engine::Transform* spacialParent = nullptr;
    float spacialMaxDistance = 10;
};

// The clip tables, loaded once.
class SoundResourcesManager : public engine::Component {
public:
    std::map<std::string, audio::AudioClipRef> effects;
    std::map<std::string, audio::AudioClipRef> musics;

protected:
    void Awake() override;
};

class SoundManager : public BaseManager {
public:
    engine::TemplateRef pfSoundElement;

    // Full form.
    audio::AudioSource* PlayEffect(const std::string& soundName, float volume, float pitch,
                                   engine::Transform* spacialParent, float spacialMaxDistance, bool loop = false,
                                   const std::string& key = "", float delta = 0.03f);
    audio::AudioSource* PlayEffect(const std::string& soundName, float volume = 1, const std::string& key = "",
                                   float delta = 0.03f);
    audio::AudioSource* PlayEffect(const std::string& soundName, float volume, float pitch, const std::string& key = "",
                                   float delta = 0.03f);
    // Only a real bool selects the looping form ("" must not turn into `loop`).
    template <class B, std::enable_if_t<std::is_same_v<B, bool>, int> = 0>
    audio::AudioSource* PlayEffect(const std::string& soundName, float volume, float pitch, B loop,
                                   const std::string& key = "", float delta = 0.03f) {
        return PlayEffect(soundName, volume, pitch, nullptr, 10.0f, loop, key, delta);
    }

    // These take the whole effect key: the effect name followed by the key it was played with.
    void PauseEffect(const std::string& soundName);
    void UnPauseEffect(const std::string& soundName);
    void StopEffect(const std::string& soundName);
    audio::AudioSource* GetEffectAudioSource(const std::string& soundName);
    audio::AudioClipRef GetEffectAudioClip(const std::string& name) const;
    audio::AudioClipRef GetMusicAudioClip(const std::string& name) const;
    void ClearDestroyedEffectObjects();

    bool AreEffectsEnabled() const;
    void EnableEffects(bool enabled);
    void ToggleEffects();
    float GetEffectsVolume() const;
    void SetEffectsVolume(float volume);
    bool IsMusicEnabled() const;
    void EnableMusic(bool enabled);
    void ToggleMusic();
    float GetMusicVolume() const;
    void SetMusicVolume(float volume = -1);
    bool CanEffects() const;
    bool CanMusic() const;

    void PlayMusic(const std::string& musicName, float volume = 0.5f);
    void PauseMusic();
    void UnPauseMusic();
    void StopMusic();
    audio::AudioSource* GetMusicAudiosource() const { return _audioSourceMusics.get(); }
    void CheckStartStopMusic();

    SoundResourcesManager* resources() const { return _rc.get(); }
    int effectElementCount() const { return static_cast<int>(_effects.size()); }

protected:
    void Awake() override;

private:
    audio::AudioSource* Play(const std::string& soundName, const SoundEffectSetup& setup);
    SoundElement* NewElement(const std::string& soundName, const std::string& effectKey);

    engine::Handle<audio::AudioSource> _audioSourceMusics;
    std::map<std::string, engine::Handle<SoundElement>> _effects;
    engine::Handle<SoundResourcesManager> _rc;
    float _targetMusicVolume = 0.5f;
    // The last music asked for, kept while music is off so that switching it on starts it.
    std::string requestedMusic_;
    float requestedMusicVolume_ = 0.5f;
};

void RegisterSoundComponents();

}  // namespace gearvane
