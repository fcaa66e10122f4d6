#pragma once
// douse_sfx synthesis blocks: oscillators, envelopes, filters, delays and the
// finishing steps (normalise, limit, loop seam) used to make the game's clips.
// Every random choice comes from a seeded Rng, so a render is reproducible.

#include <cstdint>
#include <vector>

namespace sfx {

using Buffer = std::vector<float>;

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2.0f * kPi;

// xorshift32: small, fast and identical on every platform (unlike std distributions).
class Rng {
public:
    explicit Rng(uint32_t seed);
    uint32_t NextU32();
    float Uniform();                 // [0, 1)
    float Range(float low, float high);
    float Bipolar();                 // [-1, 1)
    float ExpRange(float low, float high); // log-uniform, for frequencies
private:
    uint32_t _state;
};

enum class Wave { Sine, Square, Saw, Triangle, Noise };

// Phase-accumulating oscillator; square and saw are band-limited with PolyBLEP so
// sweeps stay clean at 22.05 kHz. Noise is white, or sample-and-hold below the rate.
class Oscillator {
public:
    Oscillator(Wave wave, uint32_t seed, float pulseWidth = 0.5f);
    float Next(float frequency, float sampleRate);
private:
    Wave _wave;
    float _phase = 0.0f;
    float _pulseWidth;
    float _held = 0.0f;
    Rng _rng;
};

// Attack, decay to sustain, release at the end of the note. `curve` > 1 makes the
// decay and release fall fast first, like a struck or plucked sound.
struct Adsr {
    float attack = 0.005f;
    float decay = 0.1f;
    float sustain = 0.0f;
    float release = 0.02f;
    float curve = 2.0f;
};
float AdsrLevel(const Adsr& envelope, float time, float length);

class OnePole {
public:
    void SetCutoff(float cutoff, float sampleRate);
    float Low(float input);
    float High(float input);
private:
    float _coefficient = 1.0f;
    float _state = 0.0f;
};

// Trapezoidal state-variable filter: stays stable while its cutoff moves every sample.
class StateVariableFilter {
public:
    struct Output { float low, band, high; };
    void Set(float cutoff, float resonance, float sampleRate);
    Output Process(float input);
private:
    float _a1 = 0, _a2 = 0, _a3 = 0, _k = 1;
    float _ic1 = 0, _ic2 = 0;
};

// Smooth random movement in [-1, 1], `rate` new targets per second.
class ValueNoise {
public:
    explicit ValueNoise(uint32_t seed);
    float Next(float rate, float sampleRate);
private:
    Rng _rng;
    float _from, _to, _position = 0.0f;
};

void ApplyEcho(Buffer& buffer, float delaySeconds, float feedback, float mix, float sampleRate);
// Small Schroeder reverb (four damped combs, two all-passes); size in [0, 1].
void ApplyReverb(Buffer& buffer, float size, float mix, float sampleRate);

float Peak(const Buffer& buffer);
void Scale(Buffer& buffer, float factor);
void Normalise(Buffer& buffer, float peak);
// Soft knee above `threshold`: leaves quiet parts alone, rounds off the loudest peaks.
void SoftLimit(Buffer& buffer, float threshold);
void FadeOut(Buffer& buffer, float seconds, float sampleRate);
// Folds `buffer` (loopLength + fade samples long) into a seamless loop of loopLength samples
// with an equal-power crossfade of its tail into its head.
void MakeLoop(Buffer& buffer, std::size_t loopLength);

// Adds `source` into `target` at `offset`, wrapping around the end (for loops rendered in a circle).
void MixWrapped(Buffer& target, const Buffer& source, std::size_t offset, float gain);
// Runs an effect over three turns of a loop and keeps the last, so tails wrap into the head.
template <typename Effect>
void ApplyCircular(Buffer& loop, Effect&& effect)
{
    const std::size_t length = loop.size();
    Buffer turns;
    turns.reserve(length * 3);
    for (int turn = 0; turn < 3; ++turn) turns.insert(turns.end(), loop.begin(), loop.end());
    effect(turns);
    loop.assign(turns.end() - static_cast<std::ptrdiff_t>(length), turns.end());
}

float SemitoneRatio(float semitones);

} // namespace sfx
