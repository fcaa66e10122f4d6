// Sound service: throttles per effect key, looping effects by key, positional elements,
// gates and volumes.
#include <gtest/gtest.h>

#include "platform/audio/Audio.h"
#include "platform/engine/Runtime.h"
#include "services/QVDataManager.h"
#include "services/QVManager.h"
#include "services/SoundManager.h"

using namespace engine;
using namespace gearvane;

namespace {

// Builds the sound service with every gate open and full volume, so each test closes or lowers
// only what it is about.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* root = new GameObject("QVManager");
        manager = root->AddComponent<QVManager>();
        // A copy, so the changes made here do not reach the configuration the manager started
        // with. The manager and the fixture then share this copy, which lets a test close the
        // config gate in the middle of a run.
        config = std::make_shared<QVConfig>(*manager->qvConfig);
        config->SoundEffect = true;
        config->SoundMusic = true;
        manager->qvConfig = config;
        data = root->AddComponent<QVDataManager>();
        sound = root->AddComponent<SoundManager>();
        // Stored settings are not deleted in this fixture, so both switches and both volumes are
        // set explicitly.
        data->SetSoundEffect(true);
        data->SetSoundEffectVolume(1.0f);
        data->SetSoundMusic(true);
        data->SetSoundMusicVolume(1.0f);
        // Known clips regardless of the content on disk.
        std::vector<int16_t> tone(4410, 3000);
        for (const char* n : {"Click", "CandleBurning", "HitEnemy"})
            sound->resources()->effects[n] = audio::MakeClip(n, tone, 1, 44100);
        sound->resources()->musics["Theme"] = audio::MakeClip("Theme", tone, 1, 44100);
    }
    Runtime rt;
    QVManager* manager = nullptr;
    QVDataManager* data = nullptr;
    SoundManager* sound = nullptr;
    std::shared_ptr<QVConfig> config;
};

}  // namespace

TEST_F(SoundTest, RepeatsUnderTheSameKeyAreDroppedWithinDelta) {
    // The throttle works per key, which is the effect's name followed by the extra key. The second
    // call comes at once under the same key and is dropped; "other" makes a different key and
    // plays.
    EXPECT_NE(sound->PlayEffect("Click", 1, 1, "", 0.03f), nullptr);
    EXPECT_EQ(sound->PlayEffect("Click", 1, 1, "", 0.03f), nullptr);
    EXPECT_NE(sound->PlayEffect("Click", 1, 1, "other", 0.03f), nullptr);
    EXPECT_EQ(sound->effectElementCount(), 2);
    // Two frames of 1/60 s are just longer than the 0.03 s delta, so the same key may play again.
    rt.RunFrames(2);  // 0.033 s
    audio::AudioSource* again = sound->PlayEffect("Click", 1, 1, "", 0.03f);
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(sound->effectElementCount(), 2);  // reused, not a new element
    EXPECT_EQ(again->gameObject().name(), "AudioSourceEffects-Click");
}

TEST_F(SoundTest, LoopingEffectPausesOnlyByItsWholeKey) {
    // The long form takes volume, pitch, parent, distance, loop, extra key and delta. Without a
    // parent the sound has no place in the world.
    audio::AudioSource* src = sound->PlayEffect("CandleBurning", 1, 1, nullptr, 10, true, "enemy42", 0.03f);
    ASSERT_NE(src, nullptr);
    EXPECT_TRUE(src->loop);
    EXPECT_TRUE(src->isPlaying());
    LogCapture log;
    // An unknown key is ignored without a log line, whereas a known effect that does not loop is
    // reported, as the end of this test shows.
    sound->PauseEffect("CandleBurning");  // wrong key: nothing, silently
    EXPECT_TRUE(src->isPlaying());
    EXPECT_TRUE(log.lines().empty());
    sound->PauseEffect("CandleBurning" + std::string("enemy42"));
    EXPECT_TRUE(src->isPaused());
    sound->UnPauseEffect("CandleBurningenemy42");
    EXPECT_FALSE(src->isPaused());
    sound->PlayEffect("Click");
    sound->PauseEffect("Click");  // not looping
    EXPECT_TRUE(log.Contains("[SOUNDMANAGER] EFFECT NOT FOUND OR NOT LOOPING Click"));
}

TEST_F(SoundTest, PositionalElementGoesWithItsParent) {
    auto* candle = new GameObject("Candle");
    candle->transform().SetPosition({3, 0, 7});
    audio::AudioSource* src = sound->PlayEffect("CandleBurning", 1, 1, &candle->transform(), 12, true, "c", 0.03f);
    ASSERT_NE(src, nullptr);
    EXPECT_EQ(src->transform().parent(), &candle->transform());
    // The element is placed exactly at its parent, so it moves along with it.
    EXPECT_EQ(src->transform().position(), Vector3(3, 0, 7));
    // A parent makes the sound fully spatial, and the distance argument becomes the range at which
    // it has faded.
    EXPECT_FLOAT_EQ(src->spatialBlend, 1.0f);
    EXPECT_FLOAT_EQ(src->maxDistance, 12.0f);
    EXPECT_EQ(src->rolloffMode, audio::RolloffMode::Custom);
    EXPECT_EQ(sound->effectElementCount(), 1);
    Destroy(candle);
    // The source is a child of the candle and is destroyed with it; the service must then drop its
    // entry, or the next call with key "c" would reach for a destroyed source.
    rt.RunFrames(3);
    EXPECT_EQ(sound->effectElementCount(), 0);
    EXPECT_NE(sound->PlayEffect("CandleBurning", 1, 1, "c"), nullptr);  // a new element
    EXPECT_EQ(sound->effectElementCount(), 1);
}

TEST_F(SoundTest, GatesAndVolumes) {
    data->SetSoundEffectVolume(0.5f);
    audio::AudioSource* src = sound->PlayEffect("HitEnemy", 1.5f, 1.2f, "a");
    ASSERT_NE(src, nullptr);
    // The requested volume is multiplied by the stored one: 1.5 * 0.5 = 0.75. The pitch is passed
    // on unchanged.
    EXPECT_FLOAT_EQ(src->volume, 0.75f);
    EXPECT_FLOAT_EQ(src->pitch, 1.2f);
    // Started while all gates are open, to see below that closing one stops only new effects.
    audio::AudioSource* loop = sound->PlayEffect("CandleBurning", 1, 1, nullptr, 10, true, "k", 0.03f);

    struct Gate {
        const char* name;
        std::function<void()> close, open;
    };
    std::vector<Gate> gates = {
        {"config", [&] { config->SoundEffect = false; }, [&] { config->SoundEffect = true; }},
        {"switch", [&] { data->SetSoundEffect(false); }, [&] { data->SetSoundEffect(true); }},
        {"volume", [&] { data->SetSoundEffectVolume(0); }, [&] { data->SetSoundEffectVolume(0.5f); }},
    };
    int n = 0;
    // One gate is closed at a time while the others stay open, so each has to be enough by itself.
    for (auto& g : gates) {
        g.close();
        // A new key for every gate rules out the throttle as the reason for the refusal. The same
        // key plays right after the gate opens, so a refused call does not count as a play.
        EXPECT_EQ(sound->PlayEffect("HitEnemy", 1, 1, "gate" + std::to_string(n)), nullptr) << g.name;
        EXPECT_TRUE(loop->isPlaying()) << g.name;  // loops already playing go on
        g.open();
        EXPECT_NE(sound->PlayEffect("HitEnemy", 1, 1, "gate" + std::to_string(n)), nullptr) << g.name;
        ++n;
    }
    LogCapture log;
    EXPECT_EQ(sound->PlayEffect("NoSuchSound"), nullptr);
    EXPECT_TRUE(log.Contains("[SOUNDMANAGER] EFFECT NOT FOUND NoSuchSound"));
}

TEST_F(SoundTest, MusicFollowsItsSwitchAndVolume) {
    data->SetSoundMusic(false);
    sound->PlayMusic("Theme");
    EXPECT_EQ(sound->GetMusicAudiosource(), nullptr);  // not even created
    data->SetSoundMusic(true);
    sound->PlayMusic("Theme", 0.5f);
    audio::AudioSource* music = sound->GetMusicAudiosource();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FLOAT_EQ(music->volume, 0.5f);
    sound->SetMusicVolume(0.4f);
    // The music keeps the 0.5 it was started with, and the setting is multiplied in: 0.5 * 0.4 =
    // 0.2. Only the 0.4 is stored.
    EXPECT_FLOAT_EQ(music->volume, 0.2f);
    EXPECT_FLOAT_EQ(data->GetSoundMusicVolume(), 0.4f);
    sound->PauseMusic();
    EXPECT_FALSE(music->isPlaying());
    sound->ToggleMusic();  // off: stays paused
    EXPECT_FALSE(music->isPlaying());
    sound->ToggleMusic();  // on: resumes
    EXPECT_TRUE(music->isPlaying());
    LogCapture log;
    // An unknown name is reported and changes nothing on the existing source.
    sound->PlayMusic("Nope");
    EXPECT_TRUE(log.Contains("[SOUNDMANAGER] MUSIC NOT FOUND Nope"));
    EXPECT_EQ(music->clip, sound->GetMusicAudioClip("Theme"));  // keeps its previous clip
}
