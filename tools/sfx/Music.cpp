#include "tools/sfx/Music.h"

#include <cmath>
#include <vector>

#include "tools/sfx/Recipe.h" // Finish

namespace sfx {

namespace {

// One chord per bar. Chord tones are semitones above C4, the bass root above C3.
struct Bar {
    std::vector<float> chord;
    float bassRoot;
};

// Melody notes: {eighth from the section start, semitones above C5, length in eighths}.
struct MelodyNote {
    int eighth;
    float semitones;
    float eighths;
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


// Soft pad: three slightly detuned triangles per chord tone, slow in and out, darkened.
Buffer Pad(const std::vector<float>& chord, float seconds, float sampleRate, uint32_t seed)
{
    Buffer out(static_cast<std::size_t>(seconds * sampleRate), 0.0f);
    for (std::size_t voice = 0; voice < chord.size(); ++voice) {
        for (int detune = -1; detune <= 1; ++detune) {
            Oscillator triangle(Wave::Triangle, seed + static_cast<uint32_t>(voice * 3 + detune + 1));
            OnePole low;
            low.SetCutoff(1400.0f, sampleRate);
            const float frequency = kC4 * SemitoneRatio(chord[voice] + 0.08f * static_cast<float>(detune));
            for (std::size_t i = 0; i < out.size(); ++i) {
                const float t = static_cast<float>(i) / sampleRate;
                out[i] += low.Low(triangle.Next(frequency, sampleRate)) * AdsrLevel({0.35f, 0.2f, 0.8f, 0.6f, 1.0f}, t, seconds) / 3.0f;
            }
        }
    }
    return out;
}

// Bright lead for the boss: a narrow pulse with a touch of vibrato, closing a low-pass.
Buffer Lead(float frequency, float seconds, float sampleRate, uint32_t seed)
{
    Oscillator pulse(Wave::Square, seed, 0.3f);
    StateVariableFilter filter;
    Buffer out(static_cast<std::size_t>(seconds * sampleRate));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / sampleRate;
        filter.Set(900.0f + 2600.0f * std::exp(-t / 0.15f), 1.1f, sampleRate);
        const float vibrato = 1.0f + 0.006f * std::sin(kTwoPi * 5.5f * t) * std::min(1.0f, t / 0.3f);
        out[i] = filter.Process(pulse.Next(frequency * vibrato, sampleRate)).low * AdsrLevel({0.01f, 0.3f, 0.45f, 0.08f, 1.5f}, t, seconds);
    }
    return out;
}

// A section: its bars and the melody over them (eighths from the section start).
struct Section {
    std::vector<Bar> bars;
    std::vector<MelodyNote> melody;
};

// What a piece is made of, beyond its notes: the instruments' levels and rhythms.
struct Arrangement {
    float lead = 0.4f;        // mallet melody
    float boss = 0.0f;        // pulse lead doubling the melody an octave down
    float bass = 0.55f;
    float stab = 0.16f;       // off-beat chords
    float pad = 0.0f;         // held chords
    float kick = 0.6f;
    bool kickEveryBeat = false;
    float snap = 0.22f;       // back beats
    float shaker = 0.10f;
    bool sixteenthShaker = false;
    float drops = 0.12f;      // water-drop ornaments
    float echo = 0.18f, room = 0.18f;
};

// A melody over the chords: stepwise motion between chord tones, one of a few rhythms
// per bar, and a held note closing every four-bar phrase.  Seeded: the same every time.
std::vector<MelodyNote> ComposeMelody(const std::vector<Bar>& bars, uint32_t seed, float lowest, float highest)
{
    static const std::vector<std::vector<std::pair<int, float>>> kRhythms = {
        {{0, 2}, {2, 2}, {4, 2}, {6, 2}},
        {{0, 3}, {3, 1}, {4, 2}, {6, 2}},
        {{0, 1}, {1, 1}, {2, 2}, {4, 1}, {5, 1}, {6, 2}},
        {{0, 2}, {2, 1}, {3, 1}, {4, 4}},
        {{1, 1}, {2, 2}, {4, 1}, {5, 1}, {6, 1}, {7, 1}},
    };
    Rng rng(seed);
    std::vector<MelodyNote> notes;
    float previous = (lowest + highest) * 0.5f;
    for (std::size_t bar = 0; bar < bars.size(); ++bar) {
        // Chord tones in the melody's range, in every octave.
        std::vector<float> tones;
        for (float tone : bars[bar].chord)
            for (float octave = -24; octave <= 24; octave += 12)
                if (tone - 12 + octave >= lowest && tone - 12 + octave <= highest) tones.push_back(tone - 12 + octave);
        const bool closing = bar % 4 == 3;
        const auto& rhythm = closing ? std::vector<std::pair<int, float>>{{0, 2}, {2, 6}}
                                     : kRhythms[static_cast<std::size_t>(rng.Uniform() * kRhythms.size()) % kRhythms.size()];
        for (const auto& [eighth, length] : rhythm) {
            // Nearest chord tone to a small step away from the previous note.
            const float target = previous + rng.Range(-5.0f, 5.0f);
            float best = tones.empty() ? previous : tones.front();
            for (float tone : tones)
                if (std::fabs(tone - target) < std::fabs(best - target)) best = tone;
            notes.push_back({static_cast<int>(bar) * 8 + eighth, best, length});
            previous = best;
        }
    }
    return notes;
}

Buffer RenderPiece(const MusicTrack& track, const std::vector<Section>& sections, const Arrangement& mix, float transpose,
                   float sampleRate)
{
    const float beat = 60.0f / track.beatsPerMinute;
    const float eighth = beat / 2.0f;
    const auto at = [&](float eighths) { return static_cast<std::size_t>(eighths * eighth * sampleRate + 0.5f); };
    const std::size_t length = at(static_cast<float>(track.bars * 8));
    const float key = SemitoneRatio(transpose);

    // Instruments go to separate buses so only the melodic ones get the room.
    Buffer dry(length, 0.0f), wet(length, 0.0f);
    uint32_t seed = 100;
    const Buffer kick = Kick(sampleRate);
    int bar = 0;
    for (const Section& section : sections) {
        const float sectionStart = static_cast<float>(bar * 8);
        for (const Bar& harmony : section.bars) {
            const float barStart = static_cast<float>(bar * 8);
            std::vector<float> chord = harmony.chord;
            for (float& tone : chord) tone += transpose;
            // Bass: root, root, fifth, octave on a skipping rhythm.
            const float root = kC3 * key * SemitoneRatio(harmony.bassRoot);
            const std::vector<std::pair<float, float>> bassLine = {{0, 1}, {3, 1}, {4, SemitoneRatio(7)}, {6, 2}};
            if (mix.bass > 0)
                for (const auto& [step, ratio] : bassLine)
                    MixWrapped(dry, Bass(root * ratio, eighth * 1.6f, sampleRate, ++seed), at(barStart + step), mix.bass);
            if (mix.stab > 0)
                for (int step = 1; step < 8; step += 2)
                    MixWrapped(wet, Stab(chord, eighth * 0.9f, sampleRate, ++seed), at(barStart + static_cast<float>(step)), mix.stab);
            if (mix.pad > 0) MixWrapped(wet, Pad(chord, eighth * 8.0f, sampleRate, ++seed), at(barStart), mix.pad);
            if (mix.shaker > 0) {
                const int steps = mix.sixteenthShaker ? 16 : 8;
                for (int step = 0; step < steps; ++step) {
                    const float accent = step % 2 == 0 ? mix.shaker : mix.shaker * 0.6f;
                    MixWrapped(dry, NoiseHit(8000.0f, 1.2f, 0.04f, sampleRate, ++seed), at(barStart + static_cast<float>(step) * 8.0f / steps), accent);
                }
            }
            if (mix.kick > 0) {
                for (int kickBeat = 0; kickBeat < 4; kickBeat += mix.kickEveryBeat ? 1 : 2)
                    MixWrapped(dry, kick, at(barStart + static_cast<float>(kickBeat * 2)), kickBeat == 0 ? mix.kick : mix.kick * 0.85f);
            }
            if (mix.snap > 0) {
                MixWrapped(dry, NoiseHit(1800.0f, 0.9f, 0.09f, sampleRate, ++seed), at(barStart + 2), mix.snap);
                MixWrapped(dry, NoiseHit(1800.0f, 0.9f, 0.09f, sampleRate, ++seed), at(barStart + 6), mix.snap);
            }
            if (mix.drops > 0 && bar % 2 == 1) {
                MixWrapped(wet, Drop(1400.0f, sampleRate), at(barStart + 7), mix.drops);
                MixWrapped(wet, Drop(1900.0f, sampleRate), at(barStart + 7.5f), mix.drops * 0.8f);
            }
            ++bar;
        }
        for (const MelodyNote& note : section.melody) {
            const float frequency = kC5 * key * SemitoneRatio(note.semitones);
            const std::size_t where = at(sectionStart + static_cast<float>(note.eighth));
            if (mix.lead > 0) MixWrapped(wet, Mallet(frequency, eighth * note.eighths + 0.25f, sampleRate), where, mix.lead);
            if (mix.boss > 0) MixWrapped(wet, Lead(frequency * 0.5f, eighth * note.eighths * 0.95f, sampleRate, ++seed), where, mix.boss);
        }
    }

    // Echo and room run over repeated turns so their tails wrap into the loop's head.
    ApplyCircular(wet, [&](Buffer& turns) {
        ApplyEcho(turns, beat * 0.75f, 0.25f, mix.echo, sampleRate);
        ApplyReverb(turns, 0.45f, mix.room, sampleRate);
    });
    for (std::size_t i = 0; i < length; ++i) dry[i] += wet[i];
    Finish(dry, 1.1f, 0.85f);
    return dry;
}

std::vector<Bar> Repeat(const std::vector<Bar>& bars, int times)
{
    std::vector<Bar> out;
    for (int i = 0; i < times; ++i) out.insert(out.end(), bars.begin(), bars.end());
    return out;
}

// The level theme's own tune: I vi IV V twice, answered by a IV V iii vi bridge.
const std::vector<Bar> kVerse = Repeat({{{0, 4, 7}, 0}, {{0, 4, 9}, -3}, {{0, 5, 9}, 5}, {{-1, 2, 7}, 7}}, 2);
const std::vector<Bar> kBridge = Repeat({{{0, 5, 9}, 5}, {{2, 7, 11}, 7}, {{-1, 4, 7}, 4}, {{0, 4, 9}, -3}}, 2);
const std::vector<MelodyNote> kVerseMelody = {
    {0, 4, 2}, {2, 7, 2}, {4, 12, 2}, {6, 7, 2},
    {8, 9, 2}, {10, 7, 1}, {11, 4, 3}, {14, 0, 1}, {15, 2, 1},
    {16, 5, 2}, {18, 9, 2}, {20, 12, 2}, {22, 9, 1}, {23, 7, 1},
    {24, 7, 4}, {28, 2, 1}, {29, 4, 1}, {30, 5, 1}, {31, 2, 1},
    {32, 4, 1}, {33, 7, 1}, {34, 12, 2}, {36, 14, 2}, {38, 12, 2},
    {40, 9, 2}, {42, 4, 2}, {44, 9, 1}, {45, 7, 1}, {46, 4, 2},
    {48, 5, 1}, {49, 9, 1}, {50, 7, 1}, {51, 5, 1}, {52, 4, 2}, {54, 2, 2},
    {56, 2, 2}, {58, -1, 2}, {60, 2, 2}, {62, 7, 2},
};

// Home: calm, I iii IV V and vi IV I V, pads and a sparse mallet.
const std::vector<Bar> kHomeA = Repeat({{{0, 4, 7}, 0}, {{-1, 4, 7}, 4}, {{0, 5, 9}, 5}, {{-1, 2, 7}, 7}}, 2);
const std::vector<Bar> kHomeB = Repeat({{{0, 4, 9}, -3}, {{0, 5, 9}, 5}, {{0, 4, 7}, 0}, {{-1, 2, 7}, 7}}, 2);

// Boss: A minor, i VI III VII driving, then i VII VI V rising to the turn.
const std::vector<Bar> kBossA = Repeat({{{0, 4, 9}, -3}, {{0, 5, 9}, 5}, {{0, 4, 7}, 0}, {{-1, 2, 7}, 7}}, 2);
const std::vector<Bar> kBossB = Repeat({{{0, 4, 9}, -3}, {{-1, 2, 7}, 7}, {{0, 5, 9}, 5}, {{-1, 4, 8}, 4}}, 2);

} // namespace

const std::vector<MusicTrack>& MusicTracks()
{
    // Each over a minute, so a level or a fight rarely hears the same bars twice.
    static const std::vector<MusicTrack> tracks = {
        {"HomeTheme", 96.0f, 28},
        {"LevelTheme", 125.0f, 32},
        {"BossTheme", 140.0f, 36},
    };
    return tracks;
}

Buffer RenderMusic(const std::string& name, float sampleRate)
{
    const std::vector<MusicTrack>& tracks = MusicTracks();
    if (name == "HomeTheme") {
        Arrangement mix;
        mix.lead = 0.34f;
        mix.bass = 0.35f;
        mix.stab = 0.0f;
        mix.pad = 0.12f;
        mix.kick = 0.3f;
        mix.snap = 0.0f;
        mix.shaker = 0.05f;
        mix.drops = 0.14f;
        mix.echo = 0.28f;
        mix.room = 0.3f;
        const std::vector<Section> sections = {
            {kHomeA, {}},
            {kHomeA, ComposeMelody(kHomeA, 11, 0, 14)},
            {kHomeB, ComposeMelody(kHomeB, 12, -3, 12)},
            {{kHomeA.begin(), kHomeA.begin() + 4}, ComposeMelody({kHomeA.begin(), kHomeA.begin() + 4}, 13, 0, 12)},
        };
        return RenderPiece(tracks[0], sections, mix, 0.0f, sampleRate);
    }
    if (name == "LevelTheme") {
        const std::vector<Section> sections = {
            {kVerse, kVerseMelody},
            {kVerse, ComposeMelody(kVerse, 21, 0, 16)},
            {kBridge, ComposeMelody(kBridge, 22, 2, 17)},
            {kVerse, kVerseMelody},
        };
        return RenderPiece(tracks[1], sections, Arrangement{}, 0.0f, sampleRate);
    }
    if (name == "BossTheme") {
        Arrangement mix;
        mix.lead = 0.3f;
        mix.boss = 0.22f;
        mix.bass = 0.6f;
        mix.stab = 0.12f;
        mix.kick = 0.62f;
        mix.kickEveryBeat = true;
        mix.snap = 0.26f;
        mix.shaker = 0.08f;
        mix.sixteenthShaker = true;
        mix.drops = 0.0f;
        mix.echo = 0.12f;
        mix.room = 0.12f;
        const std::vector<Section> sections = {
            {kBossA, ComposeMelody(kBossA, 31, -3, 12)},
            {kBossA, ComposeMelody(kBossA, 32, 0, 16)},
            {kBossB, ComposeMelody(kBossB, 33, -1, 14)},
            {kBossA, ComposeMelody(kBossA, 34, 0, 16)},
            {{kBossB.begin(), kBossB.begin() + 4}, ComposeMelody({kBossB.begin(), kBossB.begin() + 4}, 35, 0, 12)},
        };
        // Two semitones down: darker, and the lead sits below the effects.
        return RenderPiece(tracks[2], sections, mix, -2.0f, sampleRate);
    }
    return {};
}

} // namespace sfx
