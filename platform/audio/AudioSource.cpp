/*
 * Plays clips through voices that keep their own time, with OpenAL following along when a device
 * is open. Play and PlayOneShot fill in a Voice, StartVoice gives it a source with either a whole
 * buffer from BufferOf or a Stream of queued pieces, and ApplyToVoices sends gain, pitch and
 * position straight away. From then on the AudioSystem's frame calls take over: Advance moves the
 * clock and ends finished voices, while ApplyToVoices updates the sources and refills streams.
 * StopVoice hands the source back, so an ended voice occupies none.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include <AL/al.h>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/WavStream.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"

namespace audio {

namespace {
constexpr size_t kMaxOneShots = 8;
// Four pieces of a quarter second: a second of sound queued ahead of the mixer.
constexpr int kStreamBuffers = 4;
constexpr float kStreamPieceSeconds = 0.25f;
}  // namespace

// The buffers are deleted along with the struct, and OpenAL refuses to delete a buffer that a
// source still queues. The source must therefore be emptied or deleted before its Stream is
// dropped.
struct AudioSource::Stream {
    WavStream reader;
    ALuint buffers[kStreamBuffers] = {};
    int generation = -1;
    std::vector<int16_t> piece;
    bool ended = false;  // read to the end of a file that does not loop

    ~Stream() {
        for (ALuint b : buffers) AudioDevice::ReleaseBuffer(b, generation);
    }
    // Loads the next piece of the file into b; false once there is none.
    bool Fill(ALuint b, bool loop) {
        if (ended) return false;
        // At 44100 Hz a piece is 11025 frames, which is 22050 samples in stereo.
        size_t frames = static_cast<size_t>(std::max(1.0f, reader.frequency() * kStreamPieceSeconds));
        piece.resize(frames * static_cast<size_t>(reader.channels()));
        // The last piece of a file can be shorter than the vector, so the upload is sized by the
        // frames actually read and leaves out what remains of the previous piece.
        size_t got = reader.Read(piece.data(), frames, loop);
        if (got == 0) {
            ended = true;
            return false;
        }
        alBufferData(b, reader.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, piece.data(),
                     static_cast<ALsizei>(got * static_cast<size_t>(reader.channels()) * sizeof(int16_t)), reader.frequency());
        return true;
    }
};

// Needs its keys in ascending time and holds the end values outside their range; an empty curve
// means no attenuation. With keys (0, 1) and (1, 0), t = 0.25 gives 1 + (0 - 1) * 0.25 = 0.75.
float RolloffCurve::Evaluate(float t) const {
    if (keys.empty()) return 1.0f;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    for (size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].time) {
            const Key& a = keys[i - 1];
            const Key& b = keys[i];
            float f = b.time > a.time ? (t - a.time) / (b.time - a.time) : 1.0f;
            return a.value + (b.value - a.value) * f;
        }
    return keys.back().value;
}

float AudioSource::DistanceGain(float d) const {
    // These bounds keep the divisions below defined: minD is above zero and maxD is at least minD.
    // When the two are equal, Linear returns before it divides.
    float minD = std::max(minDistance, 1e-4f), maxD = std::max(maxDistance, minD);
    switch (rolloffMode) {
        case RolloffMode::Logarithmic:
            // With the default distances 1 and 500, a listener 4 units away gets a gain of 1/4.
            // Beyond 500 it stays at 1/500 and does not reach zero.
            return d <= minD ? 1.0f : minD / std::min(d, maxD);
        case RolloffMode::Linear:
            if (d <= minD) return 1.0f;
            if (d >= maxD) return 0.0f;
            return 1.0f - (d - minD) / (maxD - minD);
        case RolloffMode::Custom:
            return std::max(0.0f, customRolloff.Evaluate(maxD > 0 ? d / maxD : 0.0f));
    }
    return 1.0f;
}

float AudioSource::ComputeGain(float d) const {
    if (mute) return 0.0f;
    float blend = engine::Mathf::Clamp01(spatialBlend);
    // With volume 0.8, distance gain 0.25 and blend 0.5 this is 0.8 * (1 - 0.75 * 0.5) = 0.5.
    return volume * (1.0f + (DistanceGain(d) - 1.0f) * blend);
}

void AudioSource::Awake() {}

void AudioSource::Start() {}

void AudioSource::OnEnable() {
    engine::Runtime::Current().Service<AudioSystem>().Add(this);
    registered_ = true;
    // This runs on each enabling, not just the first, so a source that was disabled starts its
    // clip again from the beginning.
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
    for (auto& s : shots_) StopVoice(s);
    shots_.clear();
    // The system is looked up with FindService and tested for null, because it may no longer exist
    // when a component is disabled.
    if (registered_)
        if (auto* sys = engine::Runtime::Current().FindService<AudioSystem>()) sys->Remove(this);
    registered_ = false;
}

void AudioSource::OnDestroy() {
    StopVoice(main_);
    for (auto& s : shots_) StopVoice(s);
    shots_.clear();
}

unsigned AudioSource::BufferOf(const AudioClip& c) {
    if (!AudioDevice::available()) return 0;
    // The buffer is cached on the clip, so all sources playing that clip share it. A buffer of an
    // earlier generation counts as missing and is built again.
    if (c.buffer && c.bufferGeneration == AudioDevice::generation()) return c.buffer;
    // Loaded header-only: decode now that a device plays it.
    if (!c.pendingFile.empty() && !const_cast<AudioClip&>(c).LoadPendingSamples()) return 0;
    if (c.samples.empty()) return 0;
    ALuint b = 0;
    alGenBuffers(1, &b);
    alBufferData(b, c.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, c.samples.data(),
                 static_cast<ALsizei>(c.samples.size() * sizeof(int16_t)), c.frequency);
    c.buffer = b;
    c.bufferGeneration = AudioDevice::generation();
    // OpenAL keeps its own copy of the samples.
    const_cast<AudioClip&>(c).ReleaseSamples();
    return b;
}

unsigned AudioSource::EnsureSource(Voice& v) {
    if (!AudioDevice::available()) return 0;
    if (!v.source) {
        v.source = AudioDevice::NewSource();
        v.sourceGeneration = AudioDevice::generation();
        // Positions are given relative to the listener; ApplyToVoices does that conversion itself.
        if (v.source) alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
    }
    return v.source;
}

bool AudioSource::StartStream(Voice& v, unsigned source) {
    auto stream = std::make_shared<Stream>();
    std::string error;
    // The file is opened before anything is created in OpenAL, so on failure the source is
    // untouched and StartVoice can still try a whole buffer.
    if (!stream->reader.Open(v.clip->file(), error)) {
        engine::Log::Error("[audio] cannot stream audio clip \"" + v.clip->file() + "\": " + error);
        return false;
    }
    alGenBuffers(kStreamBuffers, stream->buffers);
    stream->generation = AudioDevice::generation();
    // Only the main voice follows loop; one-shots play through once.
    bool loops = &v == &main_ && loop;
    for (ALuint b : stream->buffers)
        if (stream->Fill(b, loops)) alSourceQueueBuffers(source, 1, &b);
    v.stream = std::move(stream);
    return true;
}

void AudioSource::Refill(Voice& v) {
    Stream& stream = *v.stream;
    ALint processed = 0;
    alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
    bool loops = &v == &main_ && loop;
    // Each finished piece is taken off the queue, loaded with the next part of the file and put
    // back at the end. Once the file has run out, buffers are no longer put back and the queue
    // drains.
    for (; processed > 0; --processed) {
        ALuint b = 0;
        alSourceUnqueueBuffers(v.source, 1, &b);
        if (stream.Fill(b, loops)) alSourceQueueBuffers(v.source, 1, &b);
    }
    // A late frame can let the queue run dry, which stops the source: carry on.
    ALint state = 0, queued = 0;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    alGetSourcei(v.source, AL_BUFFERS_QUEUED, &queued);
    // An empty queue means the file has ended, so only a source with pieces waiting is started
    // again.
    if (state == AL_STOPPED && queued > 0 && v.playing && !paused_) alSourcePlay(v.source);
}

void AudioSource::StartVoice(Voice& v) {
    v.time = 0;
    // Set before a source is requested: with no device, or no source left, the voice still runs
    // through its time in silence and isPlaying() stays true meanwhile.
    v.playing = true;
    if (unsigned s = EnsureSource(v)) {
        // The order matters: stop the source, detach its queue, then drop the old Stream, whose
        // buffers cannot be deleted while they are queued.
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, 0);  // a stopped source lets go of its queue
        v.stream.reset();
        // Long file clips are streamed. A short clip, or one whose stream fails to open, gets a
        // whole buffer instead.
        if (!v.clip->streams() || !StartStream(v, s)) alSourcei(s, AL_BUFFER, static_cast<ALint>(BufferOf(*v.clip)));
        // A stream loops by reading its file again; the source itself never loops.
        alSourcei(s, AL_LOOPING, &v == &main_ && loop && !v.stream ? AL_TRUE : AL_FALSE);
        alSourcef(s, AL_PITCH, std::max(pitch, 0.01f));
        alSourcef(s, AL_GAIN, 0.0f);  // the first frame's update sets the real gain
        alSourcePlay(s);
        // Makes the next ApplyToVoices send every value, since the remembered ones may describe an
        // earlier sound or source.
        v.sent = false;
    }
}

void AudioSource::StopVoice(Voice& v) {
    v.playing = false;
    v.time = 0;
    // The source goes before the Stream so that the buffers are free to be deleted. Calling this
    // again on a stopped voice finds source 0 and no stream, and changes nothing.
    AudioDevice::DeleteSource(v.source, v.sourceGeneration);
    v.source = 0;
    v.stream.reset();  // its buffers, now that no source queues them
}

void AudioSource::Play() {
    if (!clip || !isActiveAndEnabled()) return;
    // The voice keeps its own reference, so assigning another clip to the component does not
    // disturb the sound already playing.
    main_.clip = clip;
    main_.volumeScale = 1;
    paused_ = false;
    time_ = 0;
    StartVoice(main_);
    // Sound begins at once rather than at the next frame.
    engine::Vector3 lp;
    engine::Quaternion lr;
    if (auto* sys = engine::Runtime::Current().FindService<AudioSystem>()) sys->ListenerPlacement(lp, lr);
    ApplyToVoices(lp, lr);
}

void AudioSource::PlayOneShot(const AudioClipRef& oneShot, float volumeScale) {
    if (!oneShot || !isActiveAndEnabled()) return;
    Voice* v = nullptr;
    // Slots of finished one-shots are reused first, so shots_ grows only with the number sounding
    // together, up to eight. No pointer into it may be kept, because adding a slot can move the
    // others.
    for (auto& s : shots_)
        if (!s.playing) { v = &s; break; }
    if (!v) {
        if (shots_.size() >= kMaxOneShots) {
            // The oldest one-shot gives way.
            auto oldest = std::max_element(shots_.begin(), shots_.end(), [](const Voice& a, const Voice& b) { return a.time < b.time; });
            StopVoice(*oldest);
            v = &*oldest;
        } else {
            shots_.emplace_back();
            v = &shots_.back();
        }
    }
    v->clip = oneShot;
    v->volumeScale = volumeScale;
    StartVoice(*v);
    engine::Vector3 lp;
    engine::Quaternion lr;
    if (auto* sys = engine::Runtime::Current().FindService<AudioSystem>()) sys->ListenerPlacement(lp, lr);
    ApplyToVoices(lp, lr);
}

void AudioSource::Pause() {
    if (paused_) return;
    // The flag alone stops the clock in Advance, so pausing works without a device too.
    paused_ = true;
    if (!AudioDevice::available()) return;
    if (main_.source && main_.playing) alSourcePause(main_.source);
    for (auto& s : shots_)
        if (s.source && s.playing) alSourcePause(s.source);
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    if (!AudioDevice::available()) return;
    if (main_.source && main_.playing) alSourcePlay(main_.source);
    for (auto& s : shots_)
        if (s.source && s.playing) alSourcePlay(s.source);
}

void AudioSource::Stop() {
    paused_ = false;
    time_ = 0;
    StopVoice(main_);
    // The slots themselves stay in shots_, idle, for PlayOneShot to use again.
    for (auto& s : shots_) StopVoice(s);
}

bool AudioSource::isPlaying() const {
    if (paused_) return false;
    if (main_.playing) return true;
    for (auto& s : shots_)
        if (s.playing) return true;
    return false;
}

void AudioSource::Advance(float dt) {
    if (paused_) return;
    // Pitch scales the clock as well as the sound: at pitch 2, a frame of 0.1 s moves 0.2 s
    // through the clip. A negative pitch leaves the clock standing.
    float p = std::max(pitch, 0.0f);
    if (main_.playing && main_.clip) {
        main_.time += dt * p;
        float len = main_.clip->length();
        // A clip without length, such as one whose file failed to decode, ends here before fmod
        // could divide by zero. A looping clip of 2 s at time 2.3 wraps to 0.3. Otherwise the
        // half-sample margin, about 11 microseconds at 44100 Hz, absorbs rounding in the summed
        // frame times.
        if (len <= 0) StopVoice(main_);
        else if (loop) main_.time = std::fmod(main_.time, len);
        else if (main_.time + 0.5f / main_.clip->frequency >= len) StopVoice(main_);  // within half a sample
        // StopVoice resets the voice's time, so time() reads 0 once the clip has ended.
        time_ = main_.time;
    }
    for (auto& s : shots_)
        if (s.playing) {
            s.time += dt * p;
            if (s.time + 0.5f / s.clip->frequency >= s.clip->length()) StopVoice(s);
        }
}

void AudioSource::ApplyToVoices(engine::Vector3 lp, engine::Quaternion lr) {
    if (!AudioDevice::available()) return;
    // The offset is turned into the listener's own axes, to match the listener-relative sources.
    engine::Vector3 rel = engine::Quaternion::Inverse(lr) * (transform().position() - lp);
    float d = rel.magnitude();
    float gain = ComputeGain(d);
    // Direction only matters for panning; at spatial blend 0 the sound sits in the middle.
    engine::Vector3 pos = rel.normalized() * engine::Mathf::Clamp01(spatialBlend);
    pos.z = -pos.z;  // OpenAL looks down -Z
    float p = std::max(pitch, 0.01f);
    auto apply = [&](Voice& v) {
        if (!v.source) return;
        float g = gain * v.volumeScale;
        // Values are compared with those last sent, so an unchanged voice costs no OpenAL calls
        // for them.
        if (!v.sent || v.sentGain != g) alSourcef(v.source, AL_GAIN, g);
        if (!v.sent || v.sentPitch != p) alSourcef(v.source, AL_PITCH, p);
        if (!v.sent || !(v.sentPosition == pos)) alSource3f(v.source, AL_POSITION, pos.x, pos.y, pos.z);
        // Streams are refilled on this call, so it has to come more often than the queued second
        // of sound runs out. A changed loop flag reaches a stream through Refill and a whole
        // buffer through AL_LOOPING.
        if (v.stream) Refill(v);
        else if (&v == &main_ && (!v.sent || v.sentLoop != loop)) alSourcei(v.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        v.sent = true;
        v.sentGain = g;
        v.sentPitch = p;
        v.sentPosition = pos;
        v.sentLoop = loop;
    };
    apply(main_);
    for (auto& s : shots_) apply(s);
}

void AudioListener::OnEnable() { engine::Runtime::Current().Service<AudioSystem>().Add(this); }

// As with AudioSource, the system may already be gone, and then there is nothing to leave.
void AudioListener::OnDisable() {
    if (auto* sys = engine::Runtime::Current().FindService<AudioSystem>()) sys->Remove(this);
}

}  // namespace audio
