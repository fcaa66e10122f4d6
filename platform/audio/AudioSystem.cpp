/*
 * Keeps handles to the registered sources and listeners and, once per render stage, advances the
 * live sources and hands them the listener's placement. The constructor takes hold of the device
 * before hooking Update into the runtime, and the destructor undoes both. Add and Remove may be
 * called while Update walks the sources; the updating_ flag tells Remove not to shift the list
 * under that walk.
 */
#include "platform/audio/AudioSystem.h"

#include <AL/al.h>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"

namespace audio {

AudioSystem::AudioSystem(engine::Runtime& runtime) : runtime_(runtime) {
    AudioDevice::Acquire();
    acquired_ = true;
    stageId_ = runtime_.AddStageCallback(engine::Stage::Render, [this] { Update(); });
}

AudioSystem::~AudioSystem() {
    // The callback captures this, so it must be gone before the object is.
    runtime_.RemoveStageCallback(stageId_);
    if (acquired_) AudioDevice::Release();
}

bool AudioSystem::deviceAvailable() const { return AudioDevice::available(); }

void AudioSystem::Add(AudioSource* s) {
    for (auto& h : sources_)
        if (h.get() == s) return;
    sources_.emplace_back(s);
}
void AudioSystem::Remove(AudioSource* s) {
    // During Update the list is walked by index: clear the entry, Update drops it.
    if (updating_) {
        for (auto& h : sources_)
            if (h.get() == s) h.reset();
        return;
    }
    // Handles that have become empty are swept out along with the one asked for.
    std::erase_if(sources_, [s](const engine::Handle<AudioSource>& h) { return !h || h.get() == s; });
}
void AudioSystem::Add(AudioListener* l) {
    for (auto& h : listeners_)
        if (h.get() == l) return;
    listeners_.emplace_back(l);
}
void AudioSystem::Remove(AudioListener* l) {
    std::erase_if(listeners_, [l](const engine::Handle<AudioListener>& h) { return !h || h.get() == l; });
}

void AudioSystem::ListenerPlacement(engine::Vector3& position, engine::Quaternion& rotation) const {
    const engine::Transform* t = nullptr;
    // List order is order of adding, so the listener added earliest wins among the enabled ones.
    for (auto& h : listeners_)
        if (AudioListener* l = h.get(); l && l->isActiveAndEnabled()) { t = &l->transform(); break; }
    if (!t)
        if (engine::GameObject* cam = runtime_.FindWithTag("MainCamera")) t = &cam->transform();
    position = t ? t->position() : engine::Vector3{};
    rotation = t ? t->rotation() : engine::Quaternion{};
}

void AudioSystem::Update() {
    float dt = static_cast<float>(runtime_.unscaledDeltaTime());
    engine::Vector3 lp;
    engine::Quaternion lr;
    ListenerPlacement(lp, lr);
    if (AudioDevice::available()) alListenerf(AL_GAIN, masterVolume);
    updating_ = true;
    // The size is read again on each pass and entries are reached by index, because a source added
    // during Advance may reallocate the vector, which would break iterators.
    for (size_t i = 0; i < sources_.size(); ++i)
        if (AudioSource* s = sources_[i].get()) {
            s->Advance(dt);
            s->ApplyToVoices(lp, lr);
        }
    updating_ = false;
    std::erase_if(sources_, [](const engine::Handle<AudioSource>& h) { return !h; });
}

}  // namespace audio
