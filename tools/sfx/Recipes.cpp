/*
 * Holds the sound effects as a table of data. Small helpers build the filter and envelope settings
 * that recur, BuildRecipes lists one recipe per clip, and EffectRecipes builds that table on first
 * use and hands out the same one afterwards; FindEffect looks a clip up in it by name. Nothing is
 * rendered here: the numbers take effect in Render, which mixes the layers, adds echo and reverb,
 * makes the loop and sets the final peak. Timings within a recipe depend on one another, so moving
 * one start, length or note step often means moving others.
 */
#include "tools/sfx/Recipes.h"

namespace sfx {

namespace {

// An end cutoff of zero, the default, means no sweep: the filter stays at its start value. The
// shape bends the sweep in time, just as it does for pitch.
FilterSpec LowPass(float from, float to = 0.0f, float resonance = 0.707f, float shape = 1.0f)
{
    return {FilterType::LowPass, {from, to > 0.0f ? to : from, shape}, resonance};
}
FilterSpec HighPass(float from, float to = 0.0f, float resonance = 0.707f)
{
    return {FilterType::HighPass, {from, to > 0.0f ? to : from, 1.0f}, resonance};
}
// Callers pass 0 as the second argument to reach the resonance after it: 3200, 0, 0.8 stays at
// 3200 Hz with a resonance of 0.8.
FilterSpec BandPass(float from, float to = 0.0f, float resonance = 1.0f, float shape = 1.0f)
{
    return {FilterType::BandPass, {from, to > 0.0f ? to : from, shape}, resonance};
}
// A gentler one-pole filter. The resonance only fills the field, here and in Thin, as LayerFilter
// does not read it for these types.
FilterSpec Soften(float cutoff) { return {FilterType::OnePoleLow, {cutoff, cutoff, 1.0f}, 0.707f}; }
FilterSpec Thin(float cutoff) { return {FilterType::OnePoleHigh, {cutoff, cutoff, 1.0f}, 0.707f}; }

// With no sustain level the sound is gone once the decay ends, so the decay is usually set to the
// layer's length.
Adsr Strike(float decay, float curve = 2.0f) { return {0.002f, decay, 0.0f, 0.01f, curve}; }
// Callers make attack and decay add up to the layer's length: 0.13 and 0.25 fill a 0.38 s whoosh.
Adsr Swell(float attack, float decay, float curve = 1.5f) { return {attack, decay, 0.0f, 0.01f, curve}; }
// Full level with 10 ms edges, used by the loops. Both edges fall within the 0.3 s crossfade,
// where the other side of the wrap covers them.
Adsr Steady() { return {0.01f, 0.0f, 1.0f, 0.01f, 1.0f}; }

// Semitones of a C major run from C: the jingles use them.
constexpr float C = 0, E = 4, G = 7, B = 11;

// Fields left out keep their defaults from Recipe.h, such as a Tone source, no loop and no reverb,
// and the named ones must stay in declaration order to compile. Noise and swarm layers carry their
// own seeds; two noise layers sharing one would start from the same random sequence instead of
// sounding independent.
std::vector<Recipe> BuildRecipes()
{
    std::vector<Recipe> table;

    // Four notes at 0.11 s take 0.44 s, which is where the chord enters, so a new note step needs
    // new starts. The arpeggio runs 392, 523, 659, 784 Hz and the chord holds its last three
    // notes. The chord ends at 1.39 s, leaving the reverb 0.11 s to ring.
    table.push_back({.name = "Win", .seconds = 1.5f, .layers = {
        // Bright square arpeggio up to the tonic, then a held major chord with a sparkle on top.
        {.source = Source::Notes, .wave = Wave::Square, .length = 0.5f, .pitch = {392.0f, 392.0f},
         .pulseWidth = 0.25f, .envelope = {0.003f, 0.1f, 0.4f, 0.03f, 1.5f}, .filter = LowPass(4000.0f),
         .gain = 0.5f, .notes = {0, 5, 9, 12}, .noteStep = 0.11f, .noteLength = 0.11f, .seed = 1},
        {.wave = Wave::Triangle, .start = 0.44f, .length = 0.95f, .pitch = {523.25f, 523.25f},
         .vibratoRate = 5.5f, .vibratoDepth = 0.12f, .envelope = {0.01f, 0.3f, 0.55f, 0.35f, 1.5f}, .gain = 0.5f},
        {.wave = Wave::Square, .start = 0.44f, .length = 0.95f, .pitch = {659.25f, 659.25f}, .pulseWidth = 0.3f,
         .vibratoRate = 5.5f, .vibratoDepth = 0.12f, .envelope = {0.01f, 0.3f, 0.5f, 0.35f, 1.5f},
         .filter = LowPass(2500.0f), .gain = 0.25f},
        {.wave = Wave::Triangle, .start = 0.44f, .length = 0.95f, .pitch = {783.99f, 783.99f},
         .vibratoRate = 5.5f, .vibratoDepth = 0.12f, .envelope = {0.01f, 0.3f, 0.5f, 0.35f, 1.5f}, .gain = 0.4f},
        {.source = Source::Notes, .wave = Wave::Sine, .start = 0.46f, .length = 0.6f, .pitch = {1046.5f, 1046.5f},
         .envelope = Strike(0.2f), .gain = 0.3f, .notes = {C, E, G, 12 + C, 12 + E}, .noteStep = 0.06f,
         .noteLength = 0.2f, .seed = 2},
    }, .reverbSize = 0.5f, .reverbMix = 0.25f});

    // Three steps of 0.28 s end at 0.84 s, where the long note takes over a semitone below the
    // last step, 349 to 330 Hz. The first layer's filter closes once over all three notes, not per
    // note. The triangle sits an octave under the saw and shares its shape and vibrato so they sag
    // together.
    table.push_back({.name = "Lose", .seconds = 1.6f, .layers = {
        // Three sagging trombone-like steps down, then a long wavering low note.
        {.source = Source::Notes, .wave = Wave::Saw, .length = 0.84f, .pitch = {392.0f, 392.0f},
         .envelope = {0.03f, 0.2f, 0.6f, 0.05f, 1.0f}, .filter = LowPass(1100.0f, 700.0f, 1.2f),
         .gain = 0.6f, .notes = {0, -1, -2}, .noteStep = 0.28f, .noteLength = 0.25f, .seed = 3},
        {.wave = Wave::Saw, .start = 0.84f, .length = 0.75f, .pitch = {329.63f, 300.0f, 2.0f},
         .vibratoRate = 5.5f, .vibratoDepth = 0.35f, .envelope = {0.03f, 0.3f, 0.6f, 0.3f, 1.2f},
         .filter = LowPass(1000.0f, 450.0f, 1.2f), .gain = 0.6f},
        {.wave = Wave::Triangle, .start = 0.84f, .length = 0.75f, .pitch = {164.8f, 150.0f, 2.0f},
         .vibratoRate = 5.5f, .vibratoDepth = 0.35f, .envelope = {0.03f, 0.3f, 0.6f, 0.3f, 1.2f}, .gain = 0.35f},
    }, .reverbSize = 0.4f, .reverbMix = 0.15f});

    // With the reverb left at its default of none, the layers are over by 30 ms and the rest of
    // the clip is silence for the closing fade.
    table.push_back({.name = "Click", .seconds = 0.06f, .layers = {
        // A tick of bright noise over a tiny falling sine: a crisp, dry UI click.
        {.wave = Wave::Noise, .length = 0.006f, .envelope = Strike(0.006f, 3.0f), .filter = HighPass(2500.0f),
         .gain = 0.7f, .seed = 4},
        {.wave = Wave::Sine, .length = 0.03f, .pitch = {2000.0f, 1100.0f}, .envelope = Strike(0.03f, 3.0f), .gain = 0.8f},
    }});

    // A shape below 1 does most of the rise early: halfway through, the sine is at about 633 Hz,
    // where an even sweep would be at 537. The layers stop at 0.1 s, and the last 60 ms are
    // reverb.
    table.push_back({.name = "UIButton", .seconds = 0.16f, .layers = {
        // A rounded pop: a sine chirping up with a soft triangle under it.
        {.wave = Wave::Sine, .length = 0.1f, .pitch = {320.0f, 900.0f, 0.6f}, .envelope = Strike(0.1f, 2.0f), .gain = 0.9f},
        {.wave = Wave::Triangle, .length = 0.07f, .pitch = {640.0f, 1200.0f, 0.6f}, .envelope = Strike(0.07f, 2.5f),
         .filter = Soften(2500.0f), .gain = 0.25f},
    }, .reverbSize = 0.2f, .reverbMix = 0.08f});

    // Event limits are seconds here, so pops last 0.4 to 12 ms. Stretched to 3.3 s for the
    // crossfade, the first layer makes 99 pops. The drive of 1.8 rounds off the sharp pops, which
    // lets the final normalise bring up the much quieter roar beneath them.
    table.push_back({.name = "CandleBurning", .seconds = 3.0f, .loop = true, .layers = {
        // Crackles of two sizes over a low, breathing flame roar.
        {.source = Source::Crackle, .length = 3.0f, .envelope = Steady(), .filter = BandPass(3200.0f, 0.0f, 0.8f),
         .gain = 1.0f, .density = 30.0f, .eventMin = 0.0004f, .eventMax = 0.003f, .seed = 5},
        {.source = Source::Crackle, .length = 3.0f, .envelope = Steady(), .filter = BandPass(900.0f, 0.0f, 1.2f),
         .gain = 1.6f, .density = 5.0f, .eventMin = 0.003f, .eventMax = 0.012f, .seed = 6},
        {.wave = Wave::Noise, .length = 3.0f, .envelope = Steady(), .filter = LowPass(450.0f), .filter2 = Thin(80.0f),
         .wobbleRate = 3.0f, .wobbleGain = 0.6f, .wobbleCutoff = 0.5f, .gain = 0.12f, .seed = 7},
        {.wave = Wave::Noise, .length = 3.0f, .envelope = Steady(), .filter = BandPass(2500.0f, 0.0f, 0.7f),
         .wobbleRate = 5.0f, .wobbleGain = 0.7f, .gain = 0.025f, .seed = 36},
    }, .drive = 1.8f, .level = 0.8f});

    // The two filters of the hiss form a band: the floor stays at 2200 Hz while the ceiling falls
    // from 9000 to 3500, so the hiss darkens without gaining a low rumble. The sizzle is 63 pops
    // over 0.9 s.
    table.push_back({.name = "ExtinguishFire", .seconds = 1.2f, .layers = {
        // A quick "pssh" of water on embers: bright hiss falling away, sizzle pops, a low puff.
        {.wave = Wave::Noise, .length = 1.15f, .envelope = {0.015f, 1.1f, 0.0f, 0.02f, 1.8f},
         .filter = HighPass(2200.0f), .filter2 = LowPass(9000.0f, 3500.0f), .wobbleRate = 12.0f,
         .wobbleGain = 0.3f, .gain = 0.7f, .seed = 8},
        {.source = Source::Crackle, .length = 0.9f, .envelope = {0.01f, 0.9f, 0.0f, 0.02f, 1.5f},
         .filter = BandPass(5000.0f, 0.0f, 0.9f), .gain = 1.2f, .density = 70.0f, .eventMin = 0.0003f,
         .eventMax = 0.0015f, .seed = 9},
        {.wave = Wave::Noise, .length = 0.25f, .envelope = Swell(0.01f, 0.24f), .filter = BandPass(700.0f, 400.0f, 0.9f),
         .gain = 0.6f, .seed = 10},
    }, .drive = 1.6f});

    // Shape 0.5 shuts the slap quickly: a quarter of the way in, at 50 ms, the cutoff is already
    // halfway down in pitch, about 949 Hz. The spray is 12 bubbles under one envelope, so later
    // ones are quieter whatever amplitude they drew.
    table.push_back({.name = "HitEnemy", .seconds = 0.4f, .layers = {
        // Wet splat: a dull thud, a noise slap closing down fast, and a spray of small bubbles.
        {.wave = Wave::Sine, .length = 0.14f, .pitch = {190.0f, 60.0f, 0.6f}, .envelope = Strike(0.14f), .gain = 0.8f},
        {.wave = Wave::Noise, .length = 0.2f, .envelope = Strike(0.2f, 2.5f), .filter = LowPass(3000.0f, 300.0f, 1.0f, 0.5f),
         .gain = 0.9f, .seed = 11},
        {.source = Source::Bubbles, .start = 0.02f, .length = 0.3f, .envelope = {0.005f, 0.3f, 0.0f, 0.01f, 1.5f},
         .gain = 0.5f, .density = 40.0f, .eventMin = 350.0f, .eventMax = 1100.0f, .seed = 12},
    }, .drive = 1.3f});

    // Shape 1.8 holds the pitch back and then lets it shoot up: halfway, the first bubble has only
    // reached about 672 Hz of its 1400. The second starts at 0.07 s, while the first still rings
    // until 0.12 s.
    table.push_back({.name = "WaterBubble", .seconds = 0.25f, .layers = {
        // One bubble bursting, with a smaller one just after.
        {.wave = Wave::Sine, .length = 0.12f, .pitch = {500.0f, 1400.0f, 1.8f}, .envelope = {0.003f, 0.12f, 0.0f, 0.01f, 1.5f},
         .gain = 0.9f},
        {.wave = Wave::Sine, .start = 0.07f, .length = 0.07f, .pitch = {900.0f, 2000.0f, 1.8f}, .envelope = Strike(0.07f, 1.5f),
         .gain = 0.35f},
    }, .reverbSize = 0.2f, .reverbMix = 0.1f});

    // The triangle sweeps between twice the sine's pitches but takes 0.3 s against 0.35 s, so it
    // runs slightly ahead of a true octave. The trailing bubble starts at 0.2 s and ends together
    // with the sine.
    table.push_back({.name = "BigBubble", .seconds = 0.55f, .layers = {
        // A large, low "bloop" with a body and a smaller bubble trailing it.
        {.wave = Wave::Sine, .length = 0.35f, .pitch = {150.0f, 460.0f, 1.6f}, .envelope = {0.004f, 0.35f, 0.0f, 0.01f, 1.4f},
         .gain = 0.9f},
        {.wave = Wave::Triangle, .length = 0.3f, .pitch = {300.0f, 920.0f, 1.6f}, .envelope = Strike(0.3f, 2.0f),
         .filter = Soften(1500.0f), .gain = 0.2f},
        {.wave = Wave::Sine, .start = 0.2f, .length = 0.15f, .pitch = {380.0f, 900.0f, 1.8f}, .envelope = Strike(0.15f, 1.5f),
         .gain = 0.35f},
    }, .reverbSize = 0.3f, .reverbMix = 0.12f});

    // Both layers share length, shape and vibrato, which keeps the sine an octave above the
    // triangle; change them as a pair. Shape 0.35 gives the snap: after a tenth of the time the
    // triangle has gone from 110 to about 200 Hz.
    table.push_back({.name = "Bounce", .seconds = 0.5f, .layers = {
        // Boing: a spring-like triangle sliding up with a fast wobble, dying away.
        {.wave = Wave::Triangle, .length = 0.48f, .pitch = {110.0f, 420.0f, 0.35f}, .vibratoRate = 16.0f,
         .vibratoDepth = 1.2f, .envelope = {0.004f, 0.47f, 0.0f, 0.01f, 1.6f}, .filter = LowPass(2200.0f), .gain = 0.9f},
        {.wave = Wave::Sine, .length = 0.48f, .pitch = {220.0f, 840.0f, 0.35f}, .vibratoRate = 16.0f,
         .vibratoDepth = 1.2f, .envelope = Strike(0.4f, 2.0f), .gain = 0.3f},
    }});

    // The second band starts an octave higher, is narrower and peaks 20 ms later, which adds an
    // edge to the whoosh. The main band passes about 1039 Hz halfway through its sweep.
    table.push_back({.name = "Throw", .seconds = 0.4f, .layers = {
        // Whoosh: noise through a band-pass that sweeps up as it swells and fades.
        {.wave = Wave::Noise, .length = 0.38f, .envelope = Swell(0.13f, 0.25f), .filter = BandPass(450.0f, 2400.0f, 1.6f),
         .gain = 1.0f, .seed = 13},
        {.wave = Wave::Noise, .length = 0.38f, .envelope = Swell(0.15f, 0.23f), .filter = BandPass(900.0f, 4500.0f, 3.0f),
         .gain = 0.4f, .seed = 14},
    }});

    // The bubbles come in 50 ms late and take another 50 ms to swell, so the boom is heard first;
    // there are 27 of them. The layers end by 0.65 s, leaving 0.15 s for the reverb.
    table.push_back({.name = "WeakExplosion", .seconds = 0.8f, .layers = {
        // Soft water burst: a padded low boom, a splash, and bubbles boiling up after.
        {.wave = Wave::Sine, .length = 0.3f, .pitch = {120.0f, 45.0f, 0.6f}, .envelope = Strike(0.3f, 1.8f), .gain = 0.9f},
        {.wave = Wave::Noise, .length = 0.55f, .envelope = Strike(0.55f, 2.2f), .filter = LowPass(1800.0f, 200.0f, 0.8f, 0.6f),
         .gain = 0.9f, .seed = 15},
        {.wave = Wave::Noise, .length = 0.18f, .envelope = Strike(0.18f, 2.0f), .filter = HighPass(3000.0f),
         .gain = 0.3f, .seed = 16},
        {.source = Source::Bubbles, .start = 0.05f, .length = 0.6f, .envelope = {0.05f, 0.55f, 0.0f, 0.01f, 1.2f},
         .gain = 0.45f, .density = 45.0f, .eventMin = 250.0f, .eventMax = 900.0f, .seed = 17},
    }, .reverbSize = 0.4f, .reverbMix = 0.15f, .drive = 1.3f});

    // The long attacks put the loudest point past the middle, so the sound builds up before it
    // leaves. The tremolos run at 11 and 7 Hz so that their dips do not line up, and they cut the
    // gain to 0.65 and 0.7 at the lowest.
    table.push_back({.name = "ThrowTornado", .seconds = 0.85f, .layers = {
        // Rising whoosh: two resonant noise bands climbing together, swirled by a tremolo.
        {.wave = Wave::Noise, .length = 0.82f, .envelope = Swell(0.5f, 0.32f, 1.3f),
         .filter = BandPass(300.0f, 2800.0f, 2.5f, 0.8f), .tremoloRate = 11.0f, .tremoloDepth = 0.35f, .gain = 1.0f, .seed = 18},
        {.wave = Wave::Noise, .length = 0.82f, .envelope = Swell(0.55f, 0.27f, 1.3f),
         .filter = BandPass(700.0f, 5000.0f, 5.0f, 0.8f), .tremoloRate = 7.0f, .tremoloDepth = 0.3f, .gain = 0.5f, .seed = 19},
    }});

    // The high-pass and low-pass leave a band from 2800 to 9000 Hz. The cutoff wobble moves both
    // by the same number of octaves, so the band drifts without getting wider or narrower.
    table.push_back({.name = "LongSteam", .seconds = 3.0f, .loop = true, .layers = {
        // Steady steam hiss with a slow flutter, and a whistling edge.
        {.wave = Wave::Noise, .length = 3.0f, .envelope = Steady(), .filter = HighPass(2800.0f), .filter2 = LowPass(9000.0f),
         .wobbleRate = 2.5f, .wobbleGain = 0.2f, .wobbleCutoff = 0.2f, .gain = 1.0f, .seed = 20},
        {.wave = Wave::Noise, .length = 3.0f, .envelope = Steady(), .filter = BandPass(6200.0f, 0.0f, 4.0f),
         .wobbleRate = 1.5f, .wobbleGain = 0.5f, .wobbleCutoff = 0.1f, .gain = 0.5f, .seed = 21},
    }, .level = 0.7f});

    // Event limits are pitches here, and the two swarms meet at 700 Hz. Over the stretched 2.8 s
    // they make 73 small and 17 larger bubbles. The larger ones also ring longer, up to about 86
    // ms at 350 Hz.
    table.push_back({.name = "BubbleStream", .seconds = 2.5f, .loop = true, .layers = {
        // Many small bubbles rising in a stream, over a quiet water murmur.
        {.source = Source::Bubbles, .length = 2.5f, .envelope = Steady(), .gain = 0.7f, .density = 26.0f,
         .eventMin = 700.0f, .eventMax = 2200.0f, .seed = 22},
        {.source = Source::Bubbles, .length = 2.5f, .envelope = Steady(), .gain = 0.5f, .density = 6.0f,
         .eventMin = 350.0f, .eventMax = 700.0f, .seed = 23},
        {.wave = Wave::Noise, .length = 2.5f, .envelope = Steady(), .filter = LowPass(500.0f), .wobbleRate = 2.0f,
         .wobbleGain = 0.5f, .gain = 0.05f, .seed = 24},
    }, .reverbSize = 0.3f, .reverbMix = 0.12f, .level = 0.8f});

    // Twelve notes at 0.075 s start the last one at 0.825 s, and it ends at 1.175 s, inside the
    // 1.3 s layer; more notes or a slower step would need a longer layer, or the end is cut. Each
    // note lasts 0.35 s, so up to five overlap and blur into a chord.
    table.push_back({.name = "Levitation", .seconds = 1.6f, .layers = {
        // Magic: a glassy major-seventh arpeggio racing up, a rising hum, and a glittering top.
        {.source = Source::Notes, .wave = Wave::Sine, .length = 1.3f, .pitch = {523.25f, 523.25f},
         .envelope = Strike(0.35f, 1.8f), .gain = 0.45f,
         .notes = {C, E, G, B, 12 + C, 12 + E, 12 + G, 12 + B, 24 + C, 24 + E, 24 + G, 24 + B},
         .noteStep = 0.075f, .noteLength = 0.35f, .seed = 25},
        {.wave = Wave::Triangle, .length = 1.4f, .pitch = {260.0f, 780.0f, 1.2f}, .vibratoRate = 6.0f,
         .vibratoDepth = 0.3f, .envelope = {0.4f, 1.0f, 0.0f, 0.02f, 1.2f}, .filter = Soften(2000.0f), .gain = 0.3f},
        {.wave = Wave::Noise, .length = 1.4f, .envelope = {0.3f, 1.1f, 0.0f, 0.02f, 1.3f},
         .filter = BandPass(5000.0f, 9000.0f, 3.0f), .tremoloRate = 17.0f, .tremoloDepth = 0.8f, .gain = 0.12f, .seed = 26},
    }, .echoDelay = 0.12f, .echoFeedback = 0.35f, .echoMix = 0.3f, .reverbSize = 0.6f, .reverbMix = 0.3f});

    // Shape 0.5 makes the sine drop fast: at 75 ms, a quarter of the way, it is already near 79
    // Hz. The two knock layers last 50 and 20 ms, so they colour only the front.
    table.push_back({.name = "KnockBack", .seconds = 0.35f, .layers = {
        // A heavy thump: a deep falling sine with a short muffled knock on its front.
        {.wave = Wave::Sine, .length = 0.3f, .pitch = {150.0f, 42.0f, 0.5f}, .envelope = Strike(0.3f, 1.8f), .gain = 1.0f},
        {.wave = Wave::Noise, .length = 0.05f, .envelope = Strike(0.05f, 2.0f), .filter = LowPass(600.0f), .gain = 0.9f,
         .seed = 27},
        {.wave = Wave::Triangle, .length = 0.02f, .pitch = {900.0f, 300.0f}, .envelope = Strike(0.02f, 2.0f), .gain = 0.25f},
    }, .drive = 1.5f});

    // No sweep ends are given, so the main band moves by its wobble alone: 1.8 octaves up would
    // take 600 Hz to about 2089. The 2 Hz tremolo makes 8 whole cycles in 4 s and so meets itself
    // at the wrap; keep rate times seconds a whole number when changing either.
    table.push_back({.name = "Typhoon", .seconds = 4.0f, .loop = true, .layers = {
        // A big swirl of wind and water: a sweeping band of noise, a rumble, and sloshing spray.
        {.wave = Wave::Noise, .length = 4.0f, .envelope = Steady(), .filter = BandPass(600.0f, 0.0f, 3.0f),
         .wobbleRate = 0.9f, .wobbleGain = 0.4f, .wobbleCutoff = 1.8f, .gain = 1.4f, .seed = 28},
        {.wave = Wave::Noise, .length = 4.0f, .envelope = Steady(), .filter = LowPass(220.0f), .filter2 = Thin(40.0f),
         .wobbleRate = 0.6f, .wobbleGain = 0.3f, .gain = 0.5f, .seed = 29},
        {.wave = Wave::Noise, .length = 4.0f, .envelope = Steady(), .filter = BandPass(1800.0f, 0.0f, 1.0f),
         .wobbleRate = 3.0f, .wobbleGain = 0.8f, .wobbleCutoff = 0.6f, .tremoloRate = 2.0f, .tremoloDepth = 0.5f,
         .gain = 0.35f, .seed = 30},
        {.source = Source::Bubbles, .length = 4.0f, .envelope = Steady(), .gain = 0.12f, .density = 10.0f,
         .eventMin = 300.0f, .eventMax = 900.0f, .seed = 31},
    }, .reverbSize = 0.5f, .reverbMix = 0.1f, .level = 0.85f});

    // A resonance of 9 narrows the last band until the noise sounds almost like a pitch. Its
    // cutoff wobble is only 0.4 octaves, against a full octave for the main band, which keeps the
    // whistle near 1700 Hz.
    table.push_back({.name = "Tornado", .seconds = 3.0f, .loop = true, .layers = {
        // Windy roar: a gusting low band, a deeper bed, and a thin whistle riding the gusts.
        {.wave = Wave::Noise, .length = 3.0f, .envelope = Steady(), .filter = BandPass(380.0f, 0.0f, 1.5f),
         .wobbleRate = 1.6f, .wobbleGain = 0.5f, .wobbleCutoff = 1.0f, .gain = 1.0f, .seed = 32},
        {.wave = Wave::Noise, .length = 3.0f, .envelope = Steady(), .filter = LowPass(700.0f), .filter2 = Thin(60.0f),
         .wobbleRate = 0.8f, .wobbleGain = 0.3f, .gain = 0.5f, .seed = 33},
        {.wave = Wave::Noise, .length = 3.0f, .envelope = Steady(), .filter = BandPass(1700.0f, 0.0f, 9.0f),
         .wobbleRate = 1.2f, .wobbleGain = 0.7f, .wobbleCutoff = 0.4f, .gain = 0.35f, .seed = 34},
    }, .level = 0.85f});

    // The partials stand at about 2.76 and 5.41 times the 1180 Hz base; being far from whole
    // multiples, they ring like glass and not like a musical tone. To retune the bottle, scale all
    // three alike. Higher partials are quieter and die sooner, at 0.2 and 0.12 s against 0.28 s.
    table.push_back({.name = "FillBottleCut", .seconds = 0.3f, .layers = {
        // Glass: inharmonic partials of a struck bottle over a quick cork-like pop.
        {.wave = Wave::Sine, .length = 0.28f, .pitch = {1180.0f, 1180.0f}, .envelope = Strike(0.28f, 2.5f), .gain = 0.6f},
        {.wave = Wave::Sine, .length = 0.2f, .pitch = {3257.0f, 3257.0f}, .envelope = Strike(0.2f, 3.0f), .gain = 0.3f},
        {.wave = Wave::Sine, .length = 0.12f, .pitch = {6384.0f, 6384.0f}, .envelope = Strike(0.12f, 3.0f), .gain = 0.15f},
        {.wave = Wave::Sine, .length = 0.04f, .pitch = {500.0f, 1600.0f, 0.7f}, .envelope = Strike(0.04f, 1.5f), .gain = 0.6f},
        {.wave = Wave::Noise, .length = 0.008f, .envelope = Strike(0.008f, 3.0f), .filter = HighPass(4000.0f), .gain = 0.4f,
         .seed = 35},
    }, .reverbSize = 0.3f, .reverbMix = 0.1f});

    return table;
}

} // namespace

const std::vector<Recipe>& EffectRecipes()
{
    // Built on the first call and kept until the program ends, so references and pointers into it
    // stay valid.
    static const std::vector<Recipe> table = BuildRecipes();
    return table;
}

// The name must match exactly, including case, and the first match wins. An unknown name gives
// null, which callers must check for; the recipe still belongs to the table, so it must not be
// deleted.
const Recipe* FindEffect(const std::string& name)
{
    for (const Recipe& recipe : EffectRecipes()) {
        if (recipe.name == name) return &recipe;
    }
    return nullptr;
}

} // namespace sfx
