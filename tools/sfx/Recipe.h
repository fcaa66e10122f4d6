#pragma once
// A clip is a recipe: a few layers (a tone, a noise, a swarm of bubbles or crackles,
// a little melody), each with its pitch sweep, envelope and filters, mixed and finished.
// Recipes are plain data so a developer can tune a sound by editing numbers.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/sfx/Synth.h"

namespace sfx {

enum class Source {
    Tone,    // one oscillator over the layer's length
    Bubbles, // `density` bubble chirps per second, each between eventMin and eventMax Hz
    Crackle, // `density` noise pops per second, each eventMin to eventMax seconds long
    Notes,   // the oscillator replays per note; `notes` in semitones above pitch.from
};

enum class FilterType { None, OnePoleLow, OnePoleHigh, LowPass, BandPass, HighPass };

// Moves exponentially from `from` to `to` over the layer; shape > 1 lingers at the start.
struct Sweep {
    float from = 440.0f;
    float to = 440.0f;
    float shape = 1.0f;
};

struct FilterSpec {
    FilterType type = FilterType::None;
    Sweep cutoff{1000.0f, 1000.0f, 1.0f};
    float resonance = 0.707f;
};

constexpr float kRest = -100.0f; // a silent step in `notes`

struct Layer {
    Source source = Source::Tone;
    Wave wave = Wave::Sine;
    float start = 0.0f;  // seconds into the clip
    float length = 0.2f; // seconds
    Sweep pitch{};
    float pulseWidth = 0.5f;
    float vibratoRate = 0.0f, vibratoDepth = 0.0f; // Hz, semitones
    Adsr envelope{};
    FilterSpec filter{}, filter2{};
    float wobbleRate = 0.0f;   // smooth random motion, changes per second
    float wobbleGain = 0.0f;   // how far it dips the level, 0 to 1
    float wobbleCutoff = 0.0f; // how far it moves the cutoffs, in octaves
    float tremoloRate = 0.0f, tremoloDepth = 0.0f;
    float gain = 1.0f;
    float density = 0.0f;
    float eventMin = 0.0f, eventMax = 0.0f;
    std::vector<float> notes{};
    float noteStep = 0.1f, noteLength = 0.15f;
    uint32_t seed = 1;
};

struct Recipe {
    std::string name{};
    float seconds = 0.5f;
    bool loop = false;
    std::vector<Layer> layers{};
    float echoDelay = 0.0f, echoFeedback = 0.0f, echoMix = 0.0f;
    float reverbSize = 0.5f, reverbMix = 0.0f;
    float drive = 1.0f;  // > 1 pushes peaks into the limiter for a denser sound
    float level = 0.89f; // final peak, about -1 dBFS
};

// Renders a recipe to floats in [-1, 1]: layers, echo and reverb, then normalise and limit.
// A looping recipe comes out exactly `seconds` long with a seamless wrap.
Buffer Render(const Recipe& recipe, float sampleRate);

// Normalise to `drive`, round off what rises above 0.8, normalise to `level`.
void Finish(Buffer& buffer, float drive, float level);

} // namespace sfx
