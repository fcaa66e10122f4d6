/*
 * Plays effects and music under the player's switches and volumes, which live in QVDataManager and
 * are read again for each request. Play gives each combination of sound name and key one
 * SoundElement, kept in _effects for reuse, which also holds the earliest time of the next play.
 * Music has a single looping source, created by the first PlayMusic that passes CanMusic. The last
 * piece asked for is remembered, so that CheckStartStopMusic can start it if music was off and no
 * source exists yet.
 */
#include "services/SoundManager.h"

#include "platform/audio/Audio.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "services/QVDataManager.h"
#include "services/QVManager.h"

namespace gearvane {

namespace {
const QVConfig* Config() {
    QVManager* m = BaseManager::qvManager();
    return m ? m->qvConfig.get() : nullptr;
}
// Null when QVManager or its data manager is absent. The switches below then read as off and the
// volumes as 0, so no new sound starts, and the setters do nothing.
QVDataManager* Data() {
    QVManager* m = BaseManager::qvManager();
    return m ? m->dataManager.get() : nullptr;
}
}  // namespace

// ---------------------------------------------------------------- resources

void AResourcesManager::DebugLog(const std::string& message) {
    // Written only when the configuration turns this log category on. DebugLogError has no such
    // filter.
    const QVConfig* c = Config();
    if (c && c->IsLogActive(QVLogCategories::GVResourceLoad)) engine::Log::Info("[Gearvane - Ressource Loader] " + message);
}

void AResourcesManager::DebugLogError(const std::string& message) { engine::Log::Error(message); }

void SoundElement::Awake() {
    // A source already set on the element is kept; this fills in only a missing one.
    if (!audioSource) audioSource = GetComponent<audio::AudioSource>();
}

void SoundElement::OnDestroy() {
    // Works on a copy, so an action that changes onDestroyAction cannot disturb the loop.
    auto actions = onDestroyAction;
    for (auto& a : actions)
        if (a) a();
}

void SoundResourcesManager::Awake() {
    // Two separate tables: Play looks only in effects and PlayMusic only in musics.
    effects = AResourcesManager::LoadDictionary<audio::AudioClip>("Sounds/Effects");
    musics = AResourcesManager::LoadDictionary<audio::AudioClip>("Sounds/Musics");
}

// ---------------------------------------------------------------- effects

void SoundManager::Awake() {
    if (QVManager* m = qvManager()) m->soundManager = this;
    auto* holder = new engine::GameObject("SoundResourcesManager", &transform());
    _rc = holder->AddComponent<SoundResourcesManager>();
}

audio::AudioSource* SoundManager::PlayEffect(const std::string& soundName, float volume, float pitch,
                                             engine::Transform* spacialParent, float spacialMaxDistance, bool loop,
                                             const std::string& key, float delta) {
    SoundEffectSetup s;
    s.volume = volume;
    s.pitch = pitch;
    s.spacialParent = spacialParent;
    s.spacialMaxDistance = spacialMaxDistance;
    s.loop = loop;
    s.key = key;
    s.delta = delta;
    return Play(soundName, s);
}

// No parent and no loop. The distance of 10 has no effect here, as Play applies it only together
// with a parent.
audio::AudioSource* SoundManager::PlayEffect(const std::string& soundName, float volume, const std::string& key,
                                             float delta) {
    return PlayEffect(soundName, volume, 1.0f, nullptr, 10.0f, false, key, delta);
}

audio::AudioSource* SoundManager::PlayEffect(const std::string& soundName, float volume, float pitch,
                                             const std::string& key, float delta) {
    return PlayEffect(soundName, volume, pitch, nullptr, 10.0f, false, key, delta);
}

SoundElement* SoundManager::NewElement(const std::string& soundName, const std::string& effectKey) {
    engine::GameObject* g = nullptr;
    if (pfSoundElement) g = pfSoundElement->Instantiate(&transform());
    if (!g) {
        // No element template: a plain object with a source does the same job.
        g = new engine::GameObject("AudioSourceEffects", &transform());
        g->AddComponent<audio::AudioSource>();
    }
    g->SetName("AudioSourceEffects-" + soundName);
    SoundElement* e = g->GetComponent<SoundElement>();
    // The template may bring either component, both or none. An audioSource already set is
    // preferred, then one on the same object, then a new one.
    if (!e) e = g->AddComponent<SoundElement>();
    if (!e->audioSource) e->audioSource = g->GetComponent<audio::AudioSource>();
    if (!e->audioSource) e->audioSource = g->AddComponent<audio::AudioSource>();
    // Play can move an element under another parent, where it may outlive this manager, so the
    // action holds a handle and tests it instead of using a raw pointer.
    engine::Handle<SoundManager> self(this);
    e->onDestroyAction.push_back([self, effectKey] {
        if (SoundManager* m = self.get()) m->_effects.erase(effectKey);
    });
    _effects[effectKey] = e;
    return e;
}

// Returns null when effects are off or at volume 0, the name is unknown, the call comes too early
// or the element has no source, so callers must test the result. Of these only the unknown name is
// logged.
audio::AudioSource* SoundManager::Play(const std::string& soundName, const SoundEffectSetup& setup) {
    // Comes first because an element placed under a spacialParent can be destroyed along with it,
    // and its entry must not be reused.
    ClearDestroyedEffectObjects();
    if (!CanEffects()) return nullptr;
    if (!_rc || !_rc->effects.count(soundName)) {
        engine::Log::Error("[SOUNDMANAGER] EFFECT NOT FOUND " + soundName);
        return nullptr;
    }
    std::string effectKey = soundName + setup.key;
    float now = engine::Time::time();
    auto it = _effects.find(effectKey);
    // The element's time is the moment of the last play plus its delta. Played at 5.0 with a delta
    // of 0.1, the same name and key is refused at 5.05 and accepted again from 5.1. A delta of 0
    // refuses nothing.
    if (it != _effects.end() && it->second && now < it->second->time) return nullptr;
    const audio::AudioClipRef& clip = _rc->effects.at(soundName);
    SoundElement* e = it != _effects.end() && it->second ? it->second.get() : NewElement(soundName, effectKey);
    e->time = now + setup.delta;
    audio::AudioSource* src = e->audioSource.get();
    if (!src) return nullptr;
    // The requested volume is scaled by the player's: 0.5 at a setting of 0.8 gives 0.4.
    src->volume = setup.volume * GetEffectsVolume();
    src->pitch = setup.pitch;
    if (setup.spacialParent) {
        src->transform().SetParent(setup.spacialParent, true);
        // Zeroed after the move, so that the sound comes from the parent's own position.
        src->transform().SetLocalPosition({0, 0, 0});
        src->maxDistance = setup.spacialMaxDistance;
        src->spatialBlend = 1.0f;
        src->rolloffMode = audio::RolloffMode::Custom;
    }
    if (setup.loop) {
        src->clip = clip;
        // PauseEffect and UnPauseEffect require this flag and log an error for a source without
        // it.
        src->loop = true;
        src->Play();
    } else {
        src->PlayOneShot(clip);
    }
    return src;
}

void SoundManager::ClearDestroyedEffectObjects() {
    // erase returns the next entry, so the iterator advances by hand only when the entry stays.
    for (auto it = _effects.begin(); it != _effects.end();)
        if (!it->second || !it->second->audioSource) it = _effects.erase(it);
        else ++it;
}

// soundName is compared with the whole _effects key, which is the name followed by the setup's
// key: "shot" played with key "2" is found as "shot2". A name with no entry is ignored without a
// message.
void SoundManager::PauseEffect(const std::string& soundName) {
    auto it = _effects.find(soundName);
    if (it == _effects.end()) return;
    audio::AudioSource* src = it->second ? it->second->audioSource.get() : nullptr;
    if (src && src->loop) src->Pause();
    else engine::Log::Error("[SOUNDMANAGER] EFFECT NOT FOUND OR NOT LOOPING " + soundName);
}

void SoundManager::UnPauseEffect(const std::string& soundName) {
    auto it = _effects.find(soundName);
    if (it == _effects.end()) return;
    audio::AudioSource* src = it->second ? it->second->audioSource.get() : nullptr;
    if (src && src->loop) src->UnPause();
    else engine::Log::Error("[SOUNDMANAGER] EFFECT NOT FOUND OR NOT LOOPING " + soundName);
}

void SoundManager::StopEffect(const std::string& soundName) {
    if (audio::AudioSource* src = GetEffectAudioSource(soundName)) src->Stop();
}

// Uses the same joined key as PauseEffect. A miss is logged as an error, so this is no quiet test
// for whether an effect has been played.
audio::AudioSource* SoundManager::GetEffectAudioSource(const std::string& soundName) {
    auto it = _effects.find(soundName);
    audio::AudioSource* src = it != _effects.end() && it->second ? it->second->audioSource.get() : nullptr;
    if (!src) engine::Log::Error("[SOUNDMANAGER] EFFECT NOT FOUND " + soundName);
    return src;
}

audio::AudioClipRef SoundManager::GetEffectAudioClip(const std::string& name) const {
    if (!_rc) return nullptr;
    auto it = _rc->effects.find(name);
    return it == _rc->effects.end() ? nullptr : it->second;
}

audio::AudioClipRef SoundManager::GetMusicAudioClip(const std::string& name) const {
    if (!_rc) return nullptr;
    auto it = _rc->musics.find(name);
    return it == _rc->musics.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------- switches

bool SoundManager::AreEffectsEnabled() const { return Data() && Data()->GetSoundEffect(); }
void SoundManager::EnableEffects(bool e) { if (Data()) Data()->SetSoundEffect(e); }
void SoundManager::ToggleEffects() { EnableEffects(!AreEffectsEnabled()); }
float SoundManager::GetEffectsVolume() const { return Data() ? Data()->GetSoundEffectVolume() : 0.0f; }
void SoundManager::SetEffectsVolume(float v) { if (Data()) Data()->SetSoundEffectVolume(v); }
bool SoundManager::IsMusicEnabled() const { return Data() && Data()->GetSoundMusic(); }
void SoundManager::EnableMusic(bool e) { if (Data()) Data()->SetSoundMusic(e); }
void SoundManager::ToggleMusic() {
    EnableMusic(!IsMusicEnabled());
    CheckStartStopMusic();
}
float SoundManager::GetMusicVolume() const { return Data() ? Data()->GetSoundMusicVolume() : 0.0f; }

// The game's configuration, the player's switch and a volume above 0 must all agree. CanMusic
// follows the same rule for music.
bool SoundManager::CanEffects() const {
    const QVConfig* c = Config();
    return c && c->SoundEffect && AreEffectsEnabled() && GetEffectsVolume() > 0;
}

bool SoundManager::CanMusic() const {
    const QVConfig* c = Config();
    return c && c->SoundMusic && IsMusicEnabled() && GetMusicVolume() > 0;
}

// ---------------------------------------------------------------- music

void SoundManager::PlayMusic(const std::string& musicName, float volume) {
    // Stored before the CanMusic test, so a request made while music is off is still known later.
    requestedMusic_ = musicName;
    requestedMusicVolume_ = volume;
    if (!CanMusic()) return;
    if (!_audioSourceMusics) {
        auto* g = new engine::GameObject("AudioSourceMusics", &transform());
        auto* src = g->AddComponent<audio::AudioSource>();
        src->loop = true;
        _audioSourceMusics = src;
    }
    _targetMusicVolume = volume;
    audio::AudioClipRef clip = GetMusicAudioClip(musicName);
    if (!clip) {
        engine::Log::Error("[SOUNDMANAGER] MUSIC NOT FOUND " + musicName);
        return;
    }
    // Kept before the clip is replaced, so that its buffer can be released below. Restarting the
    // same piece makes previous equal to clip, and nothing is released.
    audio::AudioClipRef previous = _audioSourceMusics->clip;
    _audioSourceMusics->clip = clip;
    // A negative volume stores nothing and only applies the product again: a piece asked for at
    // 0.5 with a stored volume of 0.6 starts at 0.3. It comes before Play so that the first sound
    // already has the right level.
    SetMusicVolume(-1);
    _audioSourceMusics->Play();
    // The source now holds the new piece: the one that stopped gives its device copy
    // back, so one piece at a time is held.
    if (previous && previous != clip && _audioSourceMusics->isPlaying()) previous->ReleaseBuffer();
}

void SoundManager::SetMusicVolume(float volume) {
    // 0 is a real value and is stored; only negative volumes are left out.
    if (volume >= 0 && Data()) Data()->SetSoundMusicVolume(volume);
    if (_audioSourceMusics) _audioSourceMusics->volume = _targetMusicVolume * GetMusicVolume();
}

void SoundManager::PauseMusic() {
    if (_audioSourceMusics) _audioSourceMusics->Pause();
}

void SoundManager::UnPauseMusic() {
    // Unlike PauseMusic this also asks CanMusic, so resuming does not bring back music that the
    // player has turned off.
    if (_audioSourceMusics && CanMusic()) _audioSourceMusics->UnPause();
}

void SoundManager::StopMusic() {
    if (!_audioSourceMusics) return;
    _audioSourceMusics->Stop();
    _audioSourceMusics->clip = nullptr;
}

void SoundManager::CheckStartStopMusic() {
    // A run that started with music off has no player yet: switching music on starts it.
    if (!_audioSourceMusics) {
        // The name is empty until the first PlayMusic. PlayMusic receives requestedMusic_ by
        // reference and assigns it to itself, which std::string allows.
        if (CanMusic() && !requestedMusic_.empty()) PlayMusic(requestedMusic_, requestedMusicVolume_);
        return;
    }
    // Once a source exists, the switch alone decides between running and paused; the volume
    // reaches the source through SetMusicVolume.
    if (IsMusicEnabled()) _audioSourceMusics->UnPause();
    else _audioSourceMusics->Pause();
}

// T does not affect the search: the same extensions are tried for each type.
template <class T>
bool AResourcesManager::Exists(const std::string& path) {
    return !engine::Resources::Locate(path, {".wav", ".ogg", ".json", ".png", ".txt"}).empty();
}
// The template's body is in this source file, so the instantiation is spelled out for callers
// elsewhere. Another type needs a line of its own here to link.
template bool AResourcesManager::Exists<audio::AudioClip>(const std::string&);

// pfSoundElement may stay unset, as NewElement then builds a plain object, and a missing
// audioSource is filled in by SoundElement::Awake or NewElement.
void RegisterSoundComponents() {
    auto& r = engine::ComponentRegistry::Get();
    r.Register<SoundManager>("SoundManager").Field("pfSoundElement", &SoundManager::pfSoundElement);
    r.Register<SoundElement>("SoundElement").Field("audioSource", &SoundElement::audioSource);
    r.Register<SoundResourcesManager>("SoundResourcesManager");
}

}  // namespace gearvane
