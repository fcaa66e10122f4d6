/*
 * Checks the timing and gain of audio sources, the decoding and streaming of clips, and where the
 * listener stands. Timing tests put a generated tone on a source and step the runtime frame by
 * frame, so a length in seconds becomes an exact number of frames of 1/60 s. Decoding tests write
 * WAV bytes with wavkit, or build them by hand where the format is unusual or broken, and compare
 * what comes back with the samples that went in. Tests that load through Resources share its root
 * and cache, so they clear the cache before and after use.
 */
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include <gtest/gtest.h>

#include "platform/audio/Audio.h"
#include "platform/audio/WavStream.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "tests/audio/WavKit.h"

namespace {

namespace fs = std::filesystem;
using engine::GameObject;

// The runtime is a member, so it exists before SetUp and before a test creates its first
// GameObject, and it is destroyed only after TearDown has removed the folder.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's files.
        dir = fs::temp_directory_path() / ("douse_audio_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    audio::AudioSource* Source() {
        auto* g = new GameObject("Speaker");
        return g->AddComponent<audio::AudioSource>();
    }
    fs::path dir;
    engine::Runtime rt;
};

// Frames of 1/60 s until the source stops, or -1 after 600.
int FramesUntilSilent(engine::Runtime& rt, audio::AudioSource* s) {
    // Counting starts at 1 because the state is read after the tick: a source that stops during
    // the first tick gives 1. The limit of 600 frames, 10 s of game time, turns a source that
    // never stops into a failed comparison instead of an endless loop.
    for (int i = 1; i <= 600; ++i) {
        rt.Tick();
        if (!s->isPlaying()) return i;
    }
    return -1;
}

// The clip lasts 0.5 s, which is 30 frames at pitch 1. Pitch divides the time: 30 / 2 = 15 frames,
// and 30 / 0.5 = 60.
TEST_F(AudioTest, APlayedClipStopsAfterItsLengthScaledByPitch) {
    struct Case { float pitch; int frames; } cases[] = {{1.0f, 30}, {2.0f, 15}, {0.5f, 60}};
    for (auto& c : cases) {
        auto* s = Source();
        s->clip = audio::MakeClip("half", wavkit::Sine(0.5f, 6000), 1, 6000);
        s->pitch = c.pitch;
        s->Play();
        EXPECT_TRUE(s->isPlaying());
        EXPECT_EQ(FramesUntilSilent(rt, s), c.frames) << "pitch " << c.pitch;
    }
}

// 12 of the clip's 30 frames pass before the pause, and the 100 paused frames must not count, so
// 30 - 12 = 18 remain afterwards. A paused source reports isPaused and not isPlaying.
TEST_F(AudioTest, PauseHoldsTheClockAndUnPauseResumesIt) {
    auto* s = Source();
    s->clip = audio::MakeClip("half", wavkit::Sine(0.5f, 6000), 1, 6000);
    s->Play();
    rt.RunFrames(12);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->isPaused());
    float at = s->time();
    rt.RunFrames(100);
    EXPECT_FLOAT_EQ(s->time(), at);
    s->UnPause();
    EXPECT_EQ(FramesUntilSilent(rt, s), 18);
}

TEST_F(AudioTest, LoopingKeepsPlayingAndStopEndsIt) {
    auto* s = Source();
    s->clip = audio::MakeClip("short", wavkit::Sine(0.1f, 6000), 1, 6000);
    s->loop = true;
    s->Play();
    // 100 frames are about 1.67 s, more than sixteen rounds of the 0.1 s clip, so a time below 0.1
    // shows that the position wraps instead of adding up.
    rt.RunFrames(100);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_LT(s->time(), 0.1f);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
}

// The clip set on the source is never played here: isPlaying has to answer for the one-shots
// alone.
TEST_F(AudioTest, OneShotsOverlapWithoutChangingTheClip) {
    auto* s = Source();
    auto main = audio::MakeClip("main", wavkit::Sine(0.2f, 6000), 1, 6000);
    auto shot = audio::MakeClip("shot", wavkit::Sine(0.5f, 6000), 1, 6000);
    s->clip = main;
    s->PlayOneShot(shot);
    rt.RunFrames(10);
    s->PlayOneShot(shot, 0.5f);  // overlaps the first
    EXPECT_EQ(s->clip, main);
    // The second one-shot ends 30 frames after it began.
    EXPECT_EQ(FramesUntilSilent(rt, s), 30);
}

TEST_F(AudioTest, DisablingTheObjectStopsItsSounds) {
    auto* s = Source();
    s->clip = audio::MakeClip("main", wavkit::Sine(0.5f, 6000), 1, 6000);
    // A looping source cannot run out by itself, so only the deactivation can explain the silence.
    s->loop = true;
    s->Play();
    s->gameObject().SetActive(false);
    EXPECT_FALSE(s->isPlaying());
}

// ComputeGain works from the source's own fields and the distance passed in, so this source needs
// no GameObject and nothing is played.
TEST_F(AudioTest, GainBlendsFlatSoundWithTheRolloff) {
    audio::AudioSource s;
    s.volume = 0.8f;
    s.minDistance = 1;
    s.maxDistance = 50;
    s.customRolloff.keys = {{0, 1}, {0.5f, 0.2f}, {1, 0}};
    // Logarithmic is minDistance / distance, held at 1 inside minDistance: 1 / 4 = 0.25. Linear
    // falls from 1 at minDistance to 0 at maxDistance: (50 - 25.5) / 49 = 0.5. Custom reads the
    // curve at distance / maxDistance: 12.5 / 50 = 0.25 lies halfway between the keys 1 and 0.2,
    // so 0.6. The blend mixes flat and rolled-off sound: at blend 0.5 and distance 50, 0.8 * (0.5
    // * 1 + 0.5 * 0) = 0.4.
    struct Case { audio::RolloffMode mode; float blend, distance, gain; } cases[] = {
        {audio::RolloffMode::Logarithmic, 1, 0.5f, 0.8f},
        {audio::RolloffMode::Logarithmic, 1, 4, 0.8f * 0.25f},
        {audio::RolloffMode::Logarithmic, 0, 40, 0.8f},  // 2D: distance does not matter
        {audio::RolloffMode::Linear, 1, 25.5f, 0.8f * 0.5f},
        {audio::RolloffMode::Linear, 1, 80, 0},
        {audio::RolloffMode::Custom, 1, 12.5f, 0.8f * 0.6f},
        {audio::RolloffMode::Custom, 1, 50, 0},
        {audio::RolloffMode::Custom, 0.5f, 50, 0.4f},
    };
    for (auto& c : cases) {
        s.rolloffMode = c.mode;
        s.spatialBlend = c.blend;
        EXPECT_NEAR(s.ComputeGain(c.distance), c.gain, 1e-5f) << static_cast<int>(c.mode) << " at " << c.distance;
    }
}

TEST_F(AudioTest, WavFilesDecodeAtTheirFormat) {
    auto samples = wavkit::Sine(0.25f, 8000, 440, 2);
    wavkit::WriteWav((dir / "a.wav").string(), samples, 2, 8000, 16);
    wavkit::WriteWav((dir / "b.wav").string(), samples, 2, 8000, 8);
    auto a = audio::LoadClipFile((dir / "a.wav").string(), "a");
    auto b = audio::LoadClipFile((dir / "b.wav").string(), "b");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->channels, 2);
    EXPECT_EQ(a->frequency, 8000);
    EXPECT_EQ(a->samples, samples);
    EXPECT_FLOAT_EQ(b->length(), 0.25f);
    // The 8-bit file keeps only the high byte of a sample, so a value may be off by up to one
    // 8-bit step, which is 256 in 16-bit units.
    EXPECT_NEAR(b->samples[10], samples[10], 256);
}

// A stream reads in pieces what whole-clip decoding reads at once, in every format we
// play, and starts the file again when it loops.
TEST_F(AudioTest, AStreamReadsTheDecodedSamplesPieceByPieceAndWrapsWhenLooping) {
    auto samples = wavkit::Sine(0.25f, 8000, 440, 2);
    for (int bits : {8, 16}) {
        std::string file = (dir / ("s" + std::to_string(bits) + ".wav")).string();
        wavkit::WriteWav(file, samples, 2, 8000, bits);
        auto whole = audio::LoadClipFile(file, "whole");
        ASSERT_TRUE(whole);
        audio::WavStream stream;
        std::string error;
        ASSERT_TRUE(stream.Open(file, error)) << error;
        EXPECT_EQ(stream.channels(), 2);
        EXPECT_EQ(stream.frequency(), 8000);
        ASSERT_EQ(stream.frames(), 2000u);

        // The buffer holds 300 stereo frames. Read counts in frames, hence n * 2 samples to
        // append. The 2000 frames come as six full pieces and one of 200, so a short last piece is
        // covered too.
        std::vector<int16_t> read, piece(2 * 300);
        while (size_t n = stream.Read(piece.data(), 300, false)) read.insert(read.end(), piece.begin(), piece.begin() + static_cast<long>(n * 2));
        EXPECT_EQ(read, whole->samples) << bits << " bits";
        EXPECT_EQ(stream.Read(piece.data(), 300, false), 0u) << "a stream that does not loop stays at its end";

        // Looping: the piece that crosses the end carries on from the first frame.
        audio::WavStream looping;
        ASSERT_TRUE(looping.Open(file, error));
        // Reading 1900 of the 2000 frames leaves 100 before the end, so the next piece of 300 has
        // to cross it.
        std::vector<int16_t> skip(2 * 1900);
        ASSERT_EQ(looping.Read(skip.data(), 1900, true), 1900u);
        ASSERT_EQ(looping.Read(piece.data(), 300, true), 300u);
        // 100 frames of 2 channels are 200 samples: those are the tail of the file, and the other
        // 400 samples of the piece are its beginning.
        EXPECT_TRUE(std::equal(piece.begin(), piece.begin() + 200, whole->samples.end() - 200));
        EXPECT_TRUE(std::equal(piece.begin() + 200, piece.end(), whole->samples.begin()));
    }
    audio::WavStream missing;
    std::string error;
    EXPECT_FALSE(missing.Open((dir / "missing.wav").string(), error));
    // The caller learns of a failed open through the return value and a message, so the message
    // must not be empty.
    EXPECT_FALSE(error.empty());
}

// With no sound output a clip's samples are never sent anywhere: its header gives its
// length (sources keep time by it) and the samples are decoded only when a device asks.
TEST_F(AudioTest, AHeaderOnlyClipKeepsTimeAndDecodesTheSameSamplesLater) {
    auto samples = wavkit::Sine(0.25f, 8000, 440, 2);
    wavkit::WriteWav((dir / "a.wav").string(), samples, 2, 8000, 16);
    auto eager = audio::LoadClipFile((dir / "a.wav").string(), "a");
    // The last argument asks for the header only. The cast drops const, because LoadPendingSamples
    // fills in the clip in place.
    auto lazy = std::const_pointer_cast<audio::AudioClip>(audio::LoadClipFile((dir / "a.wav").string(), "a", true));
    ASSERT_TRUE(eager && lazy);
    EXPECT_TRUE(lazy->samples.empty());
    EXPECT_EQ(lazy->channels, 2);
    EXPECT_EQ(lazy->frequency, 8000);
    // The frame count has to come from the header here, since the sample vector is still empty.
    EXPECT_EQ(lazy->frameCount(), eager->frameCount());
    EXPECT_FLOAT_EQ(lazy->length(), 0.25f);

    auto* s = Source();
    s->clip = lazy;
    s->Play();
    // 0.25 s is 15 frames, the same as for a decoded clip, although no sample has been read yet.
    EXPECT_EQ(FramesUntilSilent(rt, s), 15);

    ASSERT_TRUE(lazy->LoadPendingSamples());
    EXPECT_EQ(lazy->samples, samples);
    EXPECT_EQ(lazy->frameCount(), eager->frameCount());
}

// Clips come from Resources header-only; once a device holds a clip's samples the clip
// drops its copy, keeps its length, and decodes the same samples again when asked.  A
// clip made from samples has no file to read them back from, so it keeps them.
TEST_F(AudioTest, AClipFromAFileGoesBackToHeaderOnlyWhenItReleasesItsSamples) {
    auto samples = wavkit::Sine(0.25f, 8000, 440, 2);
    fs::create_directories(dir / "Sounds");
    wavkit::WriteWav((dir / "Sounds" / "Tone.wav").string(), samples, 2, 8000, 16);
    engine::Resources::SetRoot(dir);
    // Resources keeps its root and cache beyond one test, so a clip cached earlier under the same
    // path could be returned instead of the file just written.
    engine::Resources::ClearCache();
    audio::RegisterComponents();
    auto clip = std::const_pointer_cast<audio::AudioClip>(engine::Resources::Load<audio::AudioClip>("Sounds/Tone"));
    ASSERT_TRUE(clip);
    EXPECT_TRUE(clip->samples.empty());
    EXPECT_FLOAT_EQ(clip->length(), 0.25f);
    ASSERT_TRUE(clip->LoadPendingSamples());
    EXPECT_EQ(clip->samples, samples);
    clip->ReleaseSamples();
    EXPECT_TRUE(clip->samples.empty());
    EXPECT_FLOAT_EQ(clip->length(), 0.25f);
    // The second load after a release shows that the clip still knows its file and that releasing
    // can be repeated.
    ASSERT_TRUE(clip->LoadPendingSamples());
    EXPECT_EQ(clip->samples, samples);
    engine::Resources::ClearCache();

    auto made = std::const_pointer_cast<audio::AudioClip>(audio::MakeClip("made", samples, 2, 8000));
    made->ReleaseSamples();
    EXPECT_EQ(made->samples, samples);
}

// Each bad file must give a null clip and exactly one error line that contains its path, so a log
// names the file without repeating itself.
TEST_F(AudioTest, UnreadableOrMalformedFilesAreOneErrorLineAndNoClip) {
    std::ofstream(dir / "junk.wav") << "definitely not a wave file";
    std::ofstream(dir / "junk.ogg") << "OggS but not really";
    std::string cut = (dir / "cut.wav").string();
    wavkit::WriteWav(cut, wavkit::Sine(0.1f), 1, 44100);
    // The RIFF header takes 12 bytes and the chunk header 8, so the 16-byte format body starts at
    // 20 and a cut at 30 leaves 10 bytes of it.
    fs::resize_file(cut, 30);  // inside the format chunk
    for (std::string f : {(dir / "missing.wav").string(), (dir / "junk.wav").string(), (dir / "junk.ogg").string(), cut}) {
        // Made anew for each file, so that a count covers one load only.
        engine::LogCapture logs;
        EXPECT_EQ(audio::LoadClipFile(f, "x"), nullptr) << f;
        EXPECT_EQ(logs.Count(f, engine::LogLevel::Error), 1) << f;
    }
}

// A chunk whose size is just under 4 GiB once made the chunk walk step by zero and
// spin for ever (found by fuzz_wav).
TEST_F(AudioTest, AChunkSizeNearFourGigabytesIsAnErrorNotAHang) {
    // The lengths are given because the literals hold zero bytes or raw size bytes, and a plain C
    // string would end at the first zero. The size reads low byte first as 0xFFFFFFF8; adding the
    // 8 bytes of the chunk header gives 2^32, which is 0 in 32-bit arithmetic.
    std::string bytes = std::string("RIFF\x24\0\0\0WAVE", 12) + "junk" + std::string("\xf8\xff\xff\xff", 4) + "data";
    std::vector<uint8_t> data(bytes.begin(), bytes.end());
    std::string error;
    EXPECT_EQ(audio::DecodeClip(data, false, error), nullptr);
    EXPECT_EQ(error, "no format chunk");
}

// Float samples that are not numbers have no 16-bit value: they read as silence, the
// rest is clipped to full scale (a NaN sample was found by fuzz_wav).
TEST_F(AudioTest, FloatSamplesThatAreNotFiniteReadAsSilence) {
    const float inf = std::numeric_limits<float>::infinity();
    const float in[] = {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
                        std::numeric_limits<float>::signaling_NaN(), inf, -inf, 0.5f, -2.0f};
    // 0.5 * 32767 = 16383.5 is cut to 16383, and -2.0 is clipped to -1, which gives -32767 and not
    // -32768. The infinities count as not finite, so they become 0 and are not clipped.
    const std::vector<int16_t> expected = {0, 0, 0, 0, 0, 16383, -32767};
    std::string body;
    for (float f : in) {
        uint32_t u;
        // Copies the bit pattern, since a conversion to an integer would lose the fraction and has
        // no defined result for NaN.
        std::memcpy(&u, &f, 4);
        wavkit::Put32(body, u);
    }
    // The header is built here because WriteWav takes 16-bit samples and marks its files as PCM.
    // One channel of 32 bits makes a frame of 4 bytes, hence the byte rate of 8000 * 4.
    std::string o = "RIFF";
    wavkit::Put32(o, static_cast<uint32_t>(36 + body.size()));
    o += "WAVEfmt ";
    wavkit::Put32(o, 16);
    wavkit::Put16(o, 3);  // IEEE float
    wavkit::Put16(o, 1);
    wavkit::Put32(o, 8000);
    wavkit::Put32(o, 8000 * 4);
    wavkit::Put16(o, 4);
    wavkit::Put16(o, 32);
    o += "data";
    wavkit::Put32(o, static_cast<uint32_t>(body.size()));
    o += body;
    std::vector<uint8_t> data(o.begin(), o.end());
    std::string error;
    auto clip = audio::DecodeClip(data, false, error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->samples, expected);
}

TEST_F(AudioTest, TemplatesReferenceClipsByPath) {
    fs::create_directories(dir / "Sounds");
    wavkit::WriteWav((dir / "Sounds" / "Click.wav").string(), wavkit::Sine(0.1f), 1, 44100);
    engine::Resources::SetRoot(dir);
    engine::Resources::ClearCache();
    audio::RegisterComponents();
    // The clip is given by its path below the root without the extension, and the curve as pairs
    // of position and value.
    auto t = engine::Template::Parse("Speaker.json", engine::Json::parse(R"({ "name": "Speaker",
        "components": [ { "type": "AudioSource", "clip": "Sounds/Click", "volume": 0.5, "spatialBlend": 1,
                          "rolloffMode": 2, "customRolloff": [[0, 1], [1, 0]] } ] })"));
    GameObject* g = t->Instantiate();
    auto* s = g->GetComponent<audio::AudioSource>();
    ASSERT_TRUE(s && s->clip);
    EXPECT_EQ(s->clip->name, "Click");
    EXPECT_EQ(s->customRolloff.keys.size(), 2u);
    // Comparing pointers shows that the template and a direct load share one cached clip, so this
    // has to run before the cache is cleared.
    EXPECT_EQ(engine::Resources::Load<audio::AudioClip>("Sounds/Click"), s->clip);
    engine::Resources::ClearCache();
}

}  // namespace

namespace {

// The placement is asked for again after each change to the scene: the origin with nothing in it,
// then the tagged camera, then the listener component, which wins over the camera while it is
// enabled.
TEST(AudioListenerTest, TheListenerIsTheAudioListenerElseTheMainCamera) {
    engine::Runtime rt;
    auto& sys = rt.Service<audio::AudioSystem>();
    engine::Vector3 p;
    engine::Quaternion q;
    sys.ListenerPlacement(p, q);
    EXPECT_EQ(p, engine::Vector3{});
    auto* cam = new engine::GameObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 5, -10});
    sys.ListenerPlacement(p, q);
    EXPECT_EQ(p, (engine::Vector3{0, 5, -10}));
    auto* ears = new engine::GameObject("Player");
    ears->transform().SetPosition({1, 2, 3});
    auto* listener = ears->AddComponent<audio::AudioListener>();
    sys.ListenerPlacement(p, q);
    EXPECT_EQ(p, (engine::Vector3{1, 2, 3}));
    // A disabled listener no longer counts although its object is still there, so the placement
    // falls back to the camera.
    listener->SetEnabled(false);
    sys.ListenerPlacement(p, q);
    EXPECT_EQ(p, (engine::Vector3{0, 5, -10}));
}

}  // namespace
