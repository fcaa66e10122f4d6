/*
 * Turns a recipe's numbers into finished samples. Render walks the layers: RenderSource makes the
 * raw sound, RenderLayer filters it and shapes its gain, and the result is added into one mix at
 * the layer's start. Echo and reverb then run on the whole mix, the end is folded into a loop or
 * trimmed and faded, and Finish sets the peak. Random choices come from generators seeded by the
 * layer, so changing the order or number of draws changes the sound.
 */
#include "tools/sfx/Recipe.h"

#include <algorithm>
#include <cmath>

namespace sfx {

namespace {

constexpr float kLoopFadeSeconds = 0.3f;

// Progress is clamped to 0 to 1, then bent by the shape. Equal steps give equal ratios: 500 to
// 2000 Hz at shape 1 passes 1000 Hz halfway.
float SweepAt(const Sweep& sweep, float progress)
{
    const float shaped = std::pow(std::clamp(progress, 0.0f, 1.0f), sweep.shape);
    // A ratio needs two positive ends, so a sweep touching zero or below moves in a straight line
    // instead.
    if (sweep.from <= 0.0f || sweep.to <= 0.0f) return sweep.from + (sweep.to - sweep.from) * shaped;
    return sweep.from * std::pow(sweep.to / sweep.from, shaped);
}

std::size_t Samples(float seconds, float sampleRate)
{
    return static_cast<std::size_t>(std::max(0.0f, seconds) * sampleRate + 0.5f);
}

// A bubble rings like a damped sine whose pitch rises as it nears the surface.
void AddBubble(Buffer& out, std::size_t at, float frequency, float amplitude, float sampleRate)
{
    // Thirty cycles at the starting pitch, held between 20 and 200 ms: 1000 Hz rings for 30 ms,
    // while 2200 Hz would get under 14 ms and is raised to 20.
    const float duration = std::clamp(30.0f / frequency, 0.02f, 0.2f);
    const std::size_t length = Samples(duration, sampleRate);
    float phase = 0.0f;
    for (std::size_t i = 0; i < length && at + i < out.size(); ++i) {
        const float t = static_cast<float>(i) / sampleRate;
        const float progress = t / duration;
        // Phase is accumulated because the pitch moves, up to 1.9 times its start; time multiplied
        // by the current frequency would overshoot that.
        phase += frequency * (1.0f + 0.9f * progress * progress) / sampleRate;
        const float attack = std::min(1.0f, t / 0.002f);
        const float decay = std::exp(-5.0f * progress);
        out[at + i] += amplitude * attack * decay * std::sin(kTwoPi * phase);
    }
}

// Draws one random number per sample written, from the same generator that places the pops, so the
// sample rate and pop length also affect the pops that follow.
void AddCrackle(Buffer& out, std::size_t at, float duration, float amplitude, Rng& rng, float sampleRate)
{
    const std::size_t length = std::max<std::size_t>(1, Samples(duration, sampleRate));
    for (std::size_t i = 0; i < length && at + i < out.size(); ++i) {
        const float decay = std::exp(-4.0f * static_cast<float>(i) / static_cast<float>(length));
        out[at + i] += amplitude * decay * rng.Bipolar();
    }
}

// Tone and Notes leave here with their envelope applied; Bubbles and Crackle do not, and
// RenderLayer adds theirs. Keep the two in step, or an envelope is applied twice or not at all.
Buffer RenderSource(const Layer& layer, float sampleRate)
{
    const std::size_t length = Samples(layer.length, sampleRate);
    Buffer out(length, 0.0f);
    Rng rng(layer.seed);
    switch (layer.source) {
    case Source::Tone: {
        Oscillator oscillator(layer.wave, layer.seed, layer.pulseWidth);
        for (std::size_t i = 0; i < length; ++i) {
            const float t = static_cast<float>(i) / sampleRate;
            float frequency = SweepAt(layer.pitch, t / layer.length);
            if (layer.vibratoDepth > 0.0f) {
                frequency *= SemitoneRatio(layer.vibratoDepth * std::sin(kTwoPi * layer.vibratoRate * t));
            }
            out[i] = oscillator.Next(frequency, sampleRate) * AdsrLevel(layer.envelope, t, layer.length);
        }
        break;
    }
    case Source::Bubbles: {
        // Density times length, rounded: 40 per second over 0.3 s gives 12 bubbles.
        const auto count = static_cast<int>(layer.density * layer.length + 0.5f);
        for (int n = 0; n < count; ++n) {
            const float frequency = rng.ExpRange(layer.eventMin, layer.eventMax);
            const float amplitude = rng.Range(0.3f, 1.0f);
            AddBubble(out, Samples(rng.Range(0.0f, layer.length), sampleRate), frequency, amplitude, sampleRate);
        }
        break;
    }
    case Source::Crackle: {
        const auto count = static_cast<int>(layer.density * layer.length + 0.5f);
        for (int n = 0; n < count; ++n) {
            const std::size_t at = Samples(rng.Range(0.0f, layer.length), sampleRate);
            const float loudness = rng.Uniform();
            // Cubing makes most pops faint and a few loud: a draw of 0.5 becomes 0.125.
            AddCrackle(out, at, rng.Range(layer.eventMin, layer.eventMax), loudness * loudness * loudness, rng, sampleRate);
        }
        break;
    }
    case Source::Notes: {
        for (std::size_t n = 0; n < layer.notes.size(); ++n) {
            // A rest is silent but still takes up its step, since start times come from the index.
            if (layer.notes[n] <= kRest) continue;
            Oscillator oscillator(layer.wave, layer.seed + static_cast<uint32_t>(n), layer.pulseWidth);
            const float base = layer.pitch.from * SemitoneRatio(layer.notes[n]);
            const std::size_t at = Samples(layer.noteStep * static_cast<float>(n), sampleRate);
            const std::size_t noteSamples = Samples(layer.noteLength, sampleRate);
            for (std::size_t i = 0; i < noteSamples && at + i < length; ++i) {
                const float t = static_cast<float>(i) / sampleRate;
                float frequency = base;
                if (layer.vibratoDepth > 0.0f) {
                    frequency *= SemitoneRatio(layer.vibratoDepth * std::sin(kTwoPi * layer.vibratoRate * t));
                }
                out[at + i] += oscillator.Next(frequency, sampleRate) * AdsrLevel(layer.envelope, t, layer.noteLength);
            }
        }
        break;
    }
    }
    return out;
}

// Keeps filter memory from one sample to the next, so each filter of a layer needs its own
// instance, fed in time order.
class LayerFilter {
public:
    explicit LayerFilter(const FilterSpec& shape) : _spec(shape) {}
    float Process(float input, float progress, float octaves, float sampleRate)
    {
        if (_spec.type == FilterType::None) return input;
        const float cutoff = SweepAt(_spec.cutoff, progress) * std::pow(2.0f, octaves);
        switch (_spec.type) {
        case FilterType::OnePoleLow:
            _onePole.SetCutoff(cutoff, sampleRate);
            return _onePole.Low(input);
        case FilterType::OnePoleHigh:
            _onePole.SetCutoff(cutoff, sampleRate);
            return _onePole.High(input);
        default:
            break;
        }
        _svf.Set(cutoff, _spec.resonance, sampleRate);
        const auto out = _svf.Process(input);
        if (_spec.type == FilterType::LowPass) return out.low;
        if (_spec.type == FilterType::HighPass) return out.high;
        return out.band;
    }

private:
    FilterSpec _spec;
    OnePole _onePole;
    StateVariableFilter _svf;
};

Buffer RenderLayer(const Layer& layer, float sampleRate)
{
    Buffer out = RenderSource(layer, sampleRate);
    LayerFilter first(layer.filter), second(layer.filter2);
    // Different seeds keep the cutoff and level wobbles from moving together. Both filters share
    // the cutoff wobble, so a pair of them shifts as one band.
    ValueNoise cutoffWobble(layer.seed * 7u + 3u), gainWobble(layer.seed * 13u + 5u);
    const bool envelopeOnWhole = layer.source == Source::Bubbles || layer.source == Source::Crackle;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / sampleRate;
        const float progress = t / layer.length;
        const float octaves = layer.wobbleCutoff > 0.0f ? layer.wobbleCutoff * cutoffWobble.Next(layer.wobbleRate, sampleRate) : 0.0f;
        float sample = first.Process(out[i], progress, octaves, sampleRate);
        sample = second.Process(sample, progress, octaves, sampleRate);
        float gain = layer.gain;
        if (layer.wobbleGain > 0.0f) gain *= 1.0f - layer.wobbleGain * (0.5f + 0.5f * gainWobble.Next(layer.wobbleRate, sampleRate));
        // Tremolo only cuts: a depth of 0.35 swings the gain between 1 and 0.65.
        if (layer.tremoloDepth > 0.0f) gain *= 1.0f - layer.tremoloDepth * (0.5f + 0.5f * std::sin(kTwoPi * layer.tremoloRate * t));
        if (envelopeOnWhole) gain *= AdsrLevel(layer.envelope, t, layer.length);
        out[i] = sample * gain;
    }
    return out;
}

} // namespace

void Finish(Buffer& buffer, float drive, float level)
{
    Normalise(buffer, drive);
    SoftLimit(buffer, 0.8f);
    Normalise(buffer, level);
}

Buffer Render(const Recipe& recipe, float sampleRate)
{
    const std::size_t clipLength = Samples(recipe.seconds, sampleRate);
    // A loop renders one crossfade longer and folds the extra tail over its head.
    const std::size_t renderLength = clipLength + (recipe.loop ? Samples(kLoopFadeSeconds, sampleRate) : 0);
    Buffer mix(renderLength, 0.0f);
    for (const Layer& layer : recipe.layers) {
        Layer stretched = layer;
        // A layer that reaches the clip's end must keep sounding through the crossfade: 3 s in a 3
        // s loop becomes 3.3 s. Its event count grows to match, and its sweeps spread over the
        // longer time.
        if (recipe.loop && layer.start + layer.length >= recipe.seconds) stretched.length += kLoopFadeSeconds;
        const Buffer rendered = RenderLayer(stretched, sampleRate);
        const std::size_t at = Samples(layer.start, sampleRate);
        for (std::size_t i = 0; i < rendered.size() && at + i < mix.size(); ++i) mix[at + i] += rendered[i];
    }
    // Effects run before the loop is folded, so their tails in the extra part are folded too.
    if (recipe.echoMix > 0.0f) ApplyEcho(mix, recipe.echoDelay, recipe.echoFeedback, recipe.echoMix, sampleRate);
    if (recipe.reverbMix > 0.0f) ApplyReverb(mix, recipe.reverbSize, recipe.reverbMix, sampleRate);
    if (recipe.loop) {
        MakeLoop(mix, clipLength);
    } else {
        mix.resize(clipLength);
        FadeOut(mix, 0.01f, sampleRate);
    }
    // Folding and fading can change the peak, so the level is set last.
    Finish(mix, recipe.drive, recipe.level);
    return mix;
}

} // namespace sfx
