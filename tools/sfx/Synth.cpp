/*
 * Produces samples one call at a time from oscillators, envelopes, filters and seeded noise, and
 * reshapes whole buffers in place. Oscillators, filters and noise sources carry state from call to
 * call, so each signal needs its own instance, fed in sample order. The buffer functions keep the
 * length they are given, so echo and reverb tails past the end are lost; MakeLoop is the exception
 * and cuts its buffer down to the loop.
 */
#include "tools/sfx/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace sfx {

Rng::Rng(uint32_t seed) : _state(seed * 2654435761u + 0x6D2B79F5u)
{
    // Zero is a fixed point of the xorshift steps: the generator would return 0 forever.
    if (_state == 0) _state = 0x9E3779B9u;
    for (int i = 0; i < 4; ++i) NextU32(); // spread nearby seeds apart
}

uint32_t Rng::NextU32()
{
    _state ^= _state << 13;
    _state ^= _state >> 17;
    _state ^= _state << 5;
    return _state;
}

// Dropping 8 bits leaves 24, which a float holds exactly, so the largest result is 16777215 /
// 16777216 and rounding can't reach 1.
float Rng::Uniform() { return static_cast<float>(NextU32() >> 8) / 16777216.0f; }
float Rng::Range(float low, float high) { return low + (high - low) * Uniform(); }
float Rng::Bipolar() { return Uniform() * 2.0f - 1.0f; }
// Equal steps of the random number multiply the result by equal ratios: from 100 to 400, a draw of
// 0.5 gives 200. Both bounds must be positive.
float Rng::ExpRange(float low, float high) { return low * std::pow(high / low, Uniform()); }

float SemitoneRatio(float semitones) { return std::pow(2.0f, semitones / 12.0f); }

namespace {

// Residual that cancels the step of a naive waveform at a phase wrap.
float PolyBlep(float phase, float increment)
{
    if (phase < increment) {
        const float t = phase / increment;
        return t + t - t * t - 1.0f;
    }
    if (phase > 1.0f - increment) {
        const float t = (phase - 1.0f) / increment;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

} // namespace

Oscillator::Oscillator(Wave wave, uint32_t seed, float pulseWidth)
    : _wave(wave), _pulseWidth(pulseWidth), _rng(seed)
{
}

float Oscillator::Next(float frequency, float sampleRate)
{
    // With at most half a cycle per sample, the single subtraction at the end is enough to bring
    // the phase back below 1.
    const float increment = std::clamp(frequency / sampleRate, 0.0f, 0.5f);
    float value = 0.0f;
    switch (_wave) {
    case Wave::Sine:
        value = std::sin(kTwoPi * _phase);
        break;
    case Wave::Saw:
        value = 2.0f * _phase - 1.0f - PolyBlep(_phase, increment);
        break;
    case Wave::Square: {
        value = _phase < _pulseWidth ? 1.0f : -1.0f;
        value += PolyBlep(_phase, increment);
        // The rising edge is at phase 0 and the falling edge at the pulse width, so the phase is
        // shifted to put the second edge at 0 and its correction is subtracted.
        float shifted = _phase - _pulseWidth;
        if (shifted < 0.0f) shifted += 1.0f;
        value -= PolyBlep(shifted, increment);
        break;
    }
    case Wave::Triangle:
        value = _phase < 0.5f ? 4.0f * _phase - 1.0f : 3.0f - 4.0f * _phase;
        break;
    case Wave::Noise:
        // White noise returns early and leaves the phase untouched.
        if (frequency <= 0.0f || increment >= 0.5f) return _rng.Bipolar();
        // A new value is drawn on the step that will wrap, and at phase 0 so that the first call
        // doesn't return the initial 0.
        if (_phase + increment >= 1.0f || _phase == 0.0f) _held = _rng.Bipolar();
        value = _held;
        break;
    }
    _phase += increment;
    if (_phase >= 1.0f) _phase -= 1.0f;
    return value;
}

float AdsrLevel(const Adsr& envelope, float time, float length)
{
    if (time < 0.0f || time >= length) return 0.0f;
    // The release is counted back from the end of the note, so it lies inside `length` and does
    // not extend it.
    const float releaseStart = std::max(0.0f, length - envelope.release);
    auto held = [&](float t) {
        if (t < envelope.attack) return t / envelope.attack;
        const float intoDecay = t - envelope.attack;
        if (envelope.decay <= 0.0f || intoDecay >= envelope.decay) return envelope.sustain;
        // Halfway through the decay with curve 2, fall is 0.25, so a sustain of 0.5 gives a level
        // of 0.5 + 0.5 * 0.25 = 0.625.
        const float fall = std::pow(1.0f - intoDecay / envelope.decay, envelope.curve);
        return envelope.sustain + (1.0f - envelope.sustain) * fall;
    };
    if (time < releaseStart) return held(time);
    // Starting from the level actually reached keeps the envelope continuous when the release cuts
    // into the attack or decay.
    const float atRelease = held(releaseStart);
    const float intoRelease = (time - releaseStart) / std::max(envelope.release, 1e-6f);
    return atRelease * std::pow(std::max(0.0f, 1.0f - intoRelease), envelope.curve);
}

void OnePole::SetCutoff(float cutoff, float sampleRate)
{
    _coefficient = 1.0f - std::exp(-kTwoPi * cutoff / sampleRate);
}

float OnePole::Low(float input)
{
    _state += _coefficient * (input - _state);
    return _state;
}

// Calls Low, so it advances the same state: use either Low or High once per sample, not both on
// one instance.
float OnePole::High(float input) { return input - Low(input); }

void StateVariableFilter::Set(float cutoff, float resonance, float sampleRate)
{
    // The tangent below grows without bound as the cutoff nears half the sample rate, so it is
    // held to 0.45 of the rate.
    const float limited = std::clamp(cutoff, 10.0f, sampleRate * 0.45f);
    const float g = std::tan(kPi * limited / sampleRate);
    _k = 1.0f / std::max(resonance, 0.05f);
    _a1 = 1.0f / (1.0f + g * (g + _k));
    _a2 = g * _a1;
    _a3 = g * _a2;
}

StateVariableFilter::Output StateVariableFilter::Process(float input)
{
    const float v3 = input - _ic2;
    const float v1 = _a1 * _ic1 + _a2 * v3;
    const float v2 = _ic2 + _a2 * _ic1 + _a3 * v3;
    // Both integrator states are updated only after the outputs are computed from the old ones.
    // Set leaves them alone, so the cutoff can change mid-signal.
    _ic1 = 2.0f * v1 - _ic1;
    _ic2 = 2.0f * v2 - _ic2;
    return {v2, v1, input - _k * v1 - v2};
}

ValueNoise::ValueNoise(uint32_t seed) : _rng(seed)
{
    _from = _rng.Bipolar();
    _to = _rng.Bipolar();
}

float ValueNoise::Next(float rate, float sampleRate)
{
    _position += rate / sampleRate;
    // A loop, not a single test, because a rate above the sample rate passes several targets in
    // one step.
    while (_position >= 1.0f) {
        _position -= 1.0f;
        _from = _to;
        _to = _rng.Bipolar();
    }
    // The cosine ease has zero slope at both ends, so the movement has no corner where one target
    // hands over to the next.
    const float smooth = 0.5f - 0.5f * std::cos(kPi * _position);
    return _from + (_to - _from) * smooth;
}

void ApplyEcho(Buffer& buffer, float delaySeconds, float feedback, float mix, float sampleRate)
{
    const auto delay = static_cast<std::size_t>(delaySeconds * sampleRate);
    // A delay under one sample would leave an empty line and a modulo by zero.
    if (delay == 0 || mix <= 0.0f) return;
    Buffer line(delay, 0.0f);
    OnePole darken; // each repeat a little duller, like a real room
    darken.SetCutoff(3500.0f, sampleRate);
    std::size_t cursor = 0;
    for (float& sample : buffer) {
        const float delayed = line[cursor];
        // Stored before the wet signal is added to the sample, so `mix` sets only the output level
        // and doesn't affect how long the repeats last.
        line[cursor] = sample + darken.Low(delayed) * feedback;
        sample += delayed * mix;
        cursor = (cursor + 1) % delay;
    }
}

void ApplyReverb(Buffer& buffer, float size, float mix, float sampleRate)
{
    if (mix <= 0.0f) return;
    // The delay lengths are in samples at 44.1 kHz; at 22050 Hz the first comb shrinks from 1116
    // to 558 and keeps its duration.
    const float scale = sampleRate / 44100.0f;
    constexpr std::array<int, 4> kCombs{1116, 1188, 1277, 1356};
    constexpr std::array<int, 2> kAllPasses{556, 341};
    // Size 0 gives a feedback of 0.70 and size 1 gives 0.96, below 1 so that the combs decay.
    const float feedback = 0.70f + 0.26f * std::clamp(size, 0.0f, 1.0f);
    const float damping = 0.3f;

    struct Line { Buffer data; std::size_t cursor = 0; float filtered = 0.0f; };
    std::array<Line, 4> combs;
    std::array<Line, 2> allPasses;
    for (std::size_t i = 0; i < combs.size(); ++i) combs[i].data.assign(static_cast<std::size_t>(kCombs[i] * scale), 0.0f);
    for (std::size_t i = 0; i < allPasses.size(); ++i) allPasses[i].data.assign(static_cast<std::size_t>(kAllPasses[i] * scale), 0.0f);

    for (float& sample : buffer) {
        const float input = sample * 0.25f;
        float wet = 0.0f;
        for (Line& comb : combs) {
            const float out = comb.data[comb.cursor];
            // The low-pass sits inside the feedback path, so high frequencies die away faster with
            // each pass.
            comb.filtered = out * (1.0f - damping) + comb.filtered * damping;
            comb.data[comb.cursor] = input + comb.filtered * feedback;
            comb.cursor = (comb.cursor + 1) % comb.data.size();
            wet += out;
        }
        for (Line& pass : allPasses) {
            const float stored = pass.data[pass.cursor];
            const float out = stored - wet;
            pass.data[pass.cursor] = wet + stored * 0.5f;
            pass.cursor = (pass.cursor + 1) % pass.data.size();
            wet = out;
        }
        sample += wet * mix;
    }
}

float Peak(const Buffer& buffer)
{
    float peak = 0.0f;
    for (float sample : buffer) peak = std::max(peak, std::fabs(sample));
    return peak;
}

void Scale(Buffer& buffer, float factor)
{
    for (float& sample : buffer) sample *= factor;
}

void Normalise(Buffer& buffer, float peak)
{
    const float current = Peak(buffer);
    // A silent buffer is left as it is, which avoids dividing by zero.
    if (current > 0.0f) Scale(buffer, peak / current);
}

void SoftLimit(Buffer& buffer, float threshold)
{
    const float headroom = 1.0f - threshold;
    for (float& sample : buffer) {
        const float magnitude = std::fabs(sample);
        if (magnitude <= threshold) continue;
        // With a threshold of 0.8, a magnitude of 1.0 becomes 0.8 + 0.2 * tanh(1), about 0.952.
        // The curve meets the threshold with slope 1, so there is no kink there.
        const float limited = threshold + headroom * std::tanh((magnitude - threshold) / headroom);
        sample = std::copysign(limited, sample);
    }
}

void FadeOut(Buffer& buffer, float seconds, float sampleRate)
{
    const auto length = std::min(buffer.size(), static_cast<std::size_t>(seconds * sampleRate));
    for (std::size_t i = 0; i < length; ++i) {
        // Counts back from the end, so the last sample is multiplied by exactly 0.
        buffer[buffer.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(length);
    }
}

void MakeLoop(Buffer& buffer, std::size_t loopLength)
{
    if (buffer.size() <= loopLength) return;
    const std::size_t fade = buffer.size() - loopLength;
    // The tail past the loop end continues the signal, so it fades out over the head
    // while the head fades in: the last sample of the loop runs straight into the first.
    for (std::size_t i = 0; i < fade; ++i) {
        // At i = 0 the head is silent and sample 0 becomes the one that originally followed the
        // loop's last sample.
        const float angle = 0.5f * kPi * static_cast<float>(i) / static_cast<float>(fade);
        buffer[i] = buffer[i] * std::sin(angle) + buffer[loopLength + i] * std::cos(angle);
    }
    buffer.resize(loopLength);
}

void MixWrapped(Buffer& target, const Buffer& source, std::size_t offset, float gain)
{
    if (target.empty()) return;
    for (std::size_t i = 0; i < source.size(); ++i) {
        // In a target of 10, a source of 4 at offset 8 lands on 8, 9, 0 and 1. A source longer
        // than the target overlaps itself.
        target[(offset + i) % target.size()] += source[i] * gain;
    }
}

} // namespace sfx
