// Plays a tone through OpenAL Soft's wave driver, which writes the mix to a file as
// the device renders it in real time.  The test waits (bounded) for the device to
// write enough audio; what it checks is the content, never how long it took.
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "platform/audio/Audio.h"
#include "platform/engine/Runtime.h"
#include "tests/audio/WavKit.h"

namespace {

namespace fs = std::filesystem;

struct WaveFile {
    int bits = 0, channels = 0, rate = 0, format = 0;
    size_t dataOffset = 0;
    std::vector<uint8_t> bytes;
    size_t frameBytes() const { return static_cast<size_t>(bits / 8 * channels); }
    size_t frames() const { return dataOffset && bytes.size() > dataOffset ? (bytes.size() - dataOffset) / frameBytes() : 0; }
    // Largest absolute sample in frames [from, to), as a fraction of full scale.
    float Peak(size_t from, size_t to) const {
        float peak = 0;
        for (size_t f = from; f < to && f < frames(); ++f)
            for (int c = 0; c < channels; ++c) {
                const uint8_t* p = bytes.data() + dataOffset + f * frameBytes() + static_cast<size_t>(c * bits / 8);
                float v = 0;
                if (format == 3 && bits == 32) std::memcpy(&v, p, 4);
                else if (bits == 16) v = static_cast<int16_t>(p[0] | (p[1] << 8)) / 32768.0f;
                else if (bits == 8) v = (p[0] - 128) / 128.0f;
                else if (bits == 32) { int32_t i; std::memcpy(&i, p, 4); v = static_cast<float>(i) / 2147483648.0f; }
                peak = std::max(peak, std::fabs(v));
            }
        return peak;
    }
};

WaveFile Read(const fs::path& file) {
    WaveFile w;
    std::ifstream in(file, std::ios::binary);
    w.bytes.assign(std::istreambuf_iterator<char>(in), {});
    size_t pos = 12;
    while (pos + 8 <= w.bytes.size()) {
        const uint8_t* c = w.bytes.data() + pos;
        uint32_t size = c[4] | (c[5] << 8) | (c[6] << 16) | (static_cast<uint32_t>(c[7]) << 24);
        if (std::memcmp(c, "fmt ", 4) == 0 && pos + 24 <= w.bytes.size()) {
            w.format = c[8] | (c[9] << 8);
            w.channels = c[10] | (c[11] << 8);
            w.rate = c[12] | (c[13] << 8) | (c[14] << 16);
            w.bits = c[22] | (c[23] << 8);
            if (w.format == 0xFFFE && pos + 34 <= w.bytes.size()) w.format = c[32] | (c[33] << 8);
        }
        if (std::memcmp(c, "data", 4) == 0) { w.dataOffset = pos + 8; break; }
        pos += 8 + size;
    }
    return w;
}

// Ticks the runtime until the file holds at least `frames` frames, for at most 10 s.
WaveFile WaitForFrames(engine::Runtime& rt, const fs::path& file, size_t frames) {
    WaveFile w;
    for (int i = 0; i < 1000; ++i) {
        rt.Tick();
        w = Read(file);
        if (w.bits && w.frames() >= frames) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return w;
}

// Points OpenAL Soft at its wave driver writing to a file of its own.
struct WaveDevice {
    fs::path dir = fs::temp_directory_path() / ("douse_wave_" + std::to_string(::getpid()));
    fs::path out = dir / "mix.wav";
    WaveDevice() {
        fs::create_directories(dir);
        fs::path conf = dir / "alsoft.conf";
        std::ofstream(conf) << "[general]\ndrivers=wave\n[wave]\nfile=" << out.string() << "\n";
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
    }
    ~WaveDevice() { fs::remove_all(dir); }
};

TEST(WaveDriver, APlayedClipLeavesSoundAndAPausedSourceAddsNone) {
    WaveDevice device;
    const fs::path& out = device.out;
    {
        engine::Runtime rt;
        auto& sys = rt.Service<audio::AudioSystem>();
        ASSERT_TRUE(sys.deviceAvailable());
        auto* g = new engine::GameObject("Speaker");
        auto* s = g->AddComponent<audio::AudioSource>();
        s->clip = audio::MakeClip("tone", wavkit::Sine(1.0f), 1, 44100);
        s->loop = true;
        s->Play();
        WaveFile w = WaitForFrames(rt, out, 44100 / 2);
        ASSERT_GT(w.frames(), 0u);
        EXPECT_GT(w.Peak(0, w.frames()), 0.05f);

        s->Pause();
        size_t pausedAt = Read(out).frames();
        // Whatever was mixed ahead before the pause plays out within 0.2 s.
        size_t settle = static_cast<size_t>(w.rate / 5);
        WaveFile after = WaitForFrames(rt, out, pausedAt + settle + static_cast<size_t>(w.rate / 2));
        ASSERT_GE(after.frames(), pausedAt + settle + static_cast<size_t>(w.rate / 2));
        EXPECT_EQ(after.Peak(pausedAt + settle, after.frames()), 0.0f);
    }
}

// Music is too long to hold whole: it plays from its file a piece at a time, and the
// pieces queued after the first second still sound.
TEST(WaveDriver, ALongClipPlaysFromItsFileWithoutBeingDecodedWhole) {
    WaveDevice device;
    fs::path file = device.dir / "theme.wav";
    wavkit::WriteWav(file.string(), wavkit::Sine(12.0f, 22050), 1, 22050);
    auto clip = audio::LoadClipFile(file.string(), "theme", true);
    ASSERT_TRUE(clip);
    ASSERT_TRUE(clip->streams());
    {
        engine::Runtime rt;
        ASSERT_TRUE(rt.Service<audio::AudioSystem>().deviceAvailable());
        auto* s = (new engine::GameObject("Music"))->AddComponent<audio::AudioSource>();
        s->clip = clip;
        s->loop = true;
        s->Play();
        WaveFile w = WaitForFrames(rt, device.out, 44100 * 2);
        ASSERT_GE(w.frames(), static_cast<size_t>(w.rate) * 2);
        EXPECT_GT(w.Peak(static_cast<size_t>(w.rate) * 3 / 2, static_cast<size_t>(w.rate) * 2), 0.05f);
        EXPECT_TRUE(clip->samples.empty()) << "the clip was decoded whole";
        EXPECT_EQ(clip->buffer, 0u);
        EXPECT_EQ(audio::AudioDevice::liveSources(), 1);
        s->Stop();
        EXPECT_EQ(audio::AudioDevice::liveSources(), 0);
    }
}

// The device offers a few hundred sources: a long session plays far more sounds than
// that, so a voice that ends gives its source back.
TEST(WaveDriver, VoicesThatEndGiveTheirSourcesBack) {
    WaveDevice device;
    engine::Runtime rt;
    ASSERT_TRUE(rt.Service<audio::AudioSystem>().deviceAvailable());
    auto blip = audio::MakeClip("blip", wavkit::Sine(0.03f), 1, 44100);
    for (int i = 0; i < 400; ++i) {
        auto* s = (new engine::GameObject("Speaker"))->AddComponent<audio::AudioSource>();
        if (i % 2) s->clip = blip, s->Play();
        else s->PlayOneShot(blip);
        ASSERT_EQ(audio::AudioDevice::liveSources(), 1) << "sound " << i;
        for (int f = 0; f < 3; ++f) rt.Tick();
        ASSERT_FALSE(s->isPlaying());
        ASSERT_EQ(audio::AudioDevice::liveSources(), 0) << "sound " << i;
    }
    auto* looping = (new engine::GameObject("Loop"))->AddComponent<audio::AudioSource>();
    looping->clip = blip;
    looping->loop = true;
    looping->Play();
    looping->Pause();
    looping->UnPause();
    EXPECT_EQ(audio::AudioDevice::liveSources(), 1) << "a paused voice keeps its source";
    looping->gameObject().SetActive(false);
    EXPECT_EQ(audio::AudioDevice::liveSources(), 0);
}

}  // namespace
