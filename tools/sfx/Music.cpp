#include "tools/sfx/Music.h"

#include <cmath>
#include <vector>

#include "tools/sfx/Recipe.h" // Finish

namespace sfx {

namespace {

// One chord per bar: I vi IV V, twice. Chord tones are semitones above C4, the bass root above C3.
struct Bar {
    std::vector<float> chord;
    float bassRoot;
};
const std::vector<Bar> kBars = {
    {{0, 4, 7}, 0}, {{0, 4, 9}, -3}, {{0, 5, 9}, 5}, {{-1, 2, 7}, 7},
    {{0, 4, 7}, 0}, {{0, 4, 9}, -3}, {{0, 5, 9}, 5}, {{-1, 2, 7}, 7},
};

// Melody in eighth notes from the loop start: {eighth, semitones above C5, length in eighths}.
struct MelodyNote {
    int eighth;
    float semitones;
    float eighths;
};
const std::vector<MelodyNote> kMelody = {
    {0, 4, 2}, {2, 7, 2}, {4, 12, 2}, {6, 7, 2},
    {8, 9, 2}, {10, 7, 1}, {11, 4, 3}, {14, 0, 1}, {15, 2, 1},
    {16, 5, 2}, {18, 9, 2}, {20, 12, 2}, {22, 9, 1}, {23, 7, 1},
    {24, 7, 4}, {28, 2, 1}, {29, 4, 1}, {30, 5, 1}, {31, 2, 1},
    {32, 4, 1}, {33, 7, 1}, {34, 12, 2}, {36, 14, 2}, {38, 12, 2},
    {40, 9, 2}, {42, 4, 2}, {44, 9, 1}, {45, 7, 1}, {46, 4, 2},
    {48, 5, 1}, {49, 9, 1}, {50, 7, 1}, {51, 5, 1}, {52, 4, 2}, {54, 2, 2},
    {56, 2, 2}, {58, -1, 2}, {60, 2, 2}, {62, 7, 2},
};

constexpr float kC3 = 130.81f, kC4 = 261.63f, kC5 = 523.25f;

// Marimba-like mallet: a sine with a short, bright fourth partial.
Buffer Mallet(float frequency, float seconds, float sampleRate)
{
    Buffer out(static_cast<std::size_t>(seconds * sampleRate));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / sampleRate;
        const float attack = std::min(1.0f, t / 0.002f);
        const float body = std::sin(kTwoPi * frequency * t) * std::exp(-t / 0.28f);
        const float strike = 0.3f * std::sin(kTwoPi * 3.93f * frequency * t) * std::exp(-t / 0.04f);
        out[i] = attack * (body + strike) * AdsrLevel({0.0f, 0.0f, 1.0f, 0.03f, 1.0f}, t, seconds);
    }
    return out;
}

// Round plucked bass: a triangle with a touch of square, closing a low-pass as it decays.
Buffer Bass(float frequency, float seconds, float sampleRate, uint32_t seed)
{
    Oscillator triangle(Wave::Triangle, seed), square(Wave::Square, seed, 0.5f);
    StateVariableFilter filter;
    Buffer out(static_cast<std::size_t>(seconds * sampleRate));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / sampleRate;
        filter.Set(300.0f + 1200.0f * std::exp(-t / 0.06f), 0.9f, sampleRate);
        const float raw = triangle.Next(frequency, sampleRate) + 0.3f * square.Next(frequency, sampleRate);
        out[i] = filter.Process(raw).low * AdsrLevel({0.004f, 0.25f, 0.35f, 0.04f, 1.5f}, t, seconds);
    }
    return out;
}

// Off-beat chord stab, ukulele-ish: narrow pulses, muted with a low-pass.
Buffer Stab(const std::vector<float>& chord, float seconds, float sampleRate, uint32_t seed)
{
    Buffer out(static_cast<std::size_t>(seconds * sampleRate), 0.0f);
    for (std::size_t voice = 0; voice < chord.size(); ++voice) {
        Oscillator pulse(Wave::Square, seed + static_cast<uint32_t>(voice), 0.25f);
        StateVariableFilter filter;
        filter.Set(1800.0f, 0.8f, sampleRate);
        const float frequency = kC4 * SemitoneRatio(chord[voice]);
        for (std::size_t i = 0; i < out.size(); ++i) {
            const float t = static_cast<float>(i) / sampleRate;
            out[i] += filter.Process(pulse.Next(frequency, sampleRate)).low * AdsrLevel({0.003f, 0.12f, 0.0f, 0.01f, 2.0f}, t, seconds);
        }
    }
    return out;
}

// Soft kick: a sine falling from 130 to 48 Hz, fast at first.
Buffer Kick(float sampleRate)
{
    const float seconds = 0.16f;
    Oscillator sine(Wave::Sine, 1);
    Buffer out(static_cast<std::size_t>(seconds * sampleRate));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / sampleRate;
        const float frequency = 130.0f * std::pow(48.0f / 130.0f, std::sqrt(t / seconds));
        out[i] = sine.Next(frequency, sampleRate) * AdsrLevel({0.002f, seconds, 0.0f, 0.01f, 1.8f}, t, seconds);
    }
    return out;
}

// Noise hits: a shaker tick (high band) or a soft snap on the back beats (mid band).
Buffer NoiseHit(float cutoff, float resonance, float seconds, float sampleRate, uint32_t seed)
{
    Rng rng(seed);
    StateVariableFilter filter;
    filter.Set(cutoff, resonance, sampleRate);
    Buffer out(static_cast<std::size_t>(seconds * sampleRate));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / sampleRate;
        out[i] = filter.Process(rng.Bipolar()).band * AdsrLevel({0.001f, seconds, 0.0f, 0.005f, 3.0f}, t, seconds);
    }
    return out;
}

// Water-drop ornament: a quick rising sine blip.
Buffer Drop(float frequency, float sampleRate)
{
    const float seconds = 0.09f;
    Buffer out(static_cast<std::size_t>(seconds * sampleRate));
    float phase = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / sampleRate;
        phase += frequency * (1.0f + 1.5f * t / seconds) / sampleRate;
        out[i] = std::sin(kTwoPi * phase) * AdsrLevel({0.002f, seconds, 0.0f, 0.01f, 1.5f}, t, seconds);
    }
    return out;
}

} // namespace

const MusicTrack& MainTheme()
{
    static const MusicTrack track{"MainTheme", 125.0f, 8};
    return track;
}

Buffer RenderMainTheme(float sampleRate)
{
    const MusicTrack& track = MainTheme();
    const float beat = 60.0f / track.beatsPerMinute;
    const float eighth = beat / 2.0f;
    const auto at = [&](float eighths) { return static_cast<std::size_t>(eighths * eighth * sampleRate + 0.5f); };
    const std::size_t length = at(static_cast<float>(track.bars * 8));

    // Instruments go to separate buses so only the melodic ones get the room.
    Buffer dry(length, 0.0f), wet(length, 0.0f);
    uint32_t seed = 100;
    const Buffer kick = Kick(sampleRate);
    for (int bar = 0; bar < track.bars; ++bar) {
        const Bar& harmony = kBars[static_cast<std::size_t>(bar) % kBars.size()];
        const float barStart = static_cast<float>(bar * 8);
        // Bass: root, root, fifth, octave on a skipping rhythm.
        const float root = kC3 * SemitoneRatio(harmony.bassRoot);
        const std::vector<std::pair<float, float>> bassLine = {{0, 1}, {3, 1}, {4, SemitoneRatio(7)}, {6, 2}};
        for (const auto& [step, ratio] : bassLine) {
            MixWrapped(dry, Bass(root * ratio, eighth * 1.6f, sampleRate, ++seed), at(barStart + step), 0.55f);
        }
        for (int step = 1; step < 8; step += 2) {
            MixWrapped(wet, Stab(harmony.chord, eighth * 0.9f, sampleRate, ++seed), at(barStart + static_cast<float>(step)), 0.16f);
        }
        for (int step = 0; step < 8; ++step) {
            const float accent = step % 2 == 0 ? 0.10f : 0.06f;
            MixWrapped(dry, NoiseHit(8000.0f, 1.2f, 0.04f, sampleRate, ++seed), at(barStart + static_cast<float>(step)), accent);
        }
        MixWrapped(dry, kick, at(barStart), 0.6f);
        MixWrapped(dry, kick, at(barStart + 4), 0.5f);
        MixWrapped(dry, NoiseHit(1800.0f, 0.9f, 0.09f, sampleRate, ++seed), at(barStart + 2), 0.22f);
        MixWrapped(dry, NoiseHit(1800.0f, 0.9f, 0.09f, sampleRate, ++seed), at(barStart + 6), 0.22f);
        if (bar % 2 == 1) {
            MixWrapped(wet, Drop(1400.0f, sampleRate), at(barStart + 7), 0.12f);
            MixWrapped(wet, Drop(1900.0f, sampleRate), at(barStart + 7.5f), 0.10f);
        }
    }
    for (const MelodyNote& note : kMelody) {
        const float frequency = kC5 * SemitoneRatio(note.semitones);
        MixWrapped(wet, Mallet(frequency, eighth * note.eighths + 0.25f, sampleRate), at(static_cast<float>(note.eighth)), 0.4f);
    }

    // Echo and room run over repeated turns so their tails wrap into the loop's head.
    ApplyCircular(wet, [&](Buffer& turns) {
        ApplyEcho(turns, beat * 0.75f, 0.25f, 0.18f, sampleRate);
        ApplyReverb(turns, 0.45f, 0.18f, sampleRate);
    });
    for (std::size_t i = 0; i < length; ++i) dry[i] += wet[i];
    Finish(dry, 1.1f, 0.85f);
    return dry;
}

} // namespace sfx
