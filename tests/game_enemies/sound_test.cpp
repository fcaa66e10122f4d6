/*
 * Enemy sounds are checked against a real SoundManager fed with generated clips, so no audio files
 * are needed. The fixture publishes its manager through the static QVBehaviour::QVMANAGER, and
 * enemies then get sources whose names end in their own burning key.
 */
#include "platform/audio/Audio.h"
#include "services/QVDataManager.h"
#include "services/QVManager.h"
#include "services/SoundManager.h"
#include "tests/game_enemies/EnemyFixture.h"

namespace douse::test {

class EnemySoundTest : public EnemyTest {
protected:
    void SetUp() override {
        EnemyTest::SetUp();
        auto* root = new engine::GameObject("QVManager", nullptr);
        auto* manager = root->AddComponent<gearvane::QVManager>();
        // The config is copied before it is changed, so the object the manager first pointed to
        // keeps its settings.
        auto config = std::make_shared<gearvane::QVConfig>(*manager->qvConfig);
        config->SoundEffect = true;
        manager->qvConfig = config;
        auto* data = root->AddComponent<gearvane::QVDataManager>();
        sound = root->AddComponent<gearvane::SoundManager>();
        data->SetSoundEffect(true);
        data->SetSoundEffectVolume(1.0f);
        // 4410 mono samples at 44100 Hz last 0.1 s, or six frames.
        std::vector<int16_t> tone(4410, 3000);
        for (const char* n : {"CandleBurning", "ExtinguishFire", "HitEnemy"})
            sound->resources()->effects[n] = audio::MakeClip(n, tone, 1, 44100);
        QVBehaviour::QVMANAGER = manager;
    }
    void TearDown() override {
        // The pointer is static and would outlive the test; it is cleared before the base fixture
        // takes down the rest.
        QVBehaviour::QVMANAGER = nullptr;
        EnemyTest::TearDown();
    }
    gearvane::SoundManager* sound = nullptr;
};

TEST_F(EnemySoundTest, KillPausesOnlyTheEnemysOwnBurningLoop) {
    Enemy* a = MakeEnemy({0, 0, 20}, false);
    Enemy* b = MakeEnemy({2, 0, 20}, false);
    rt.Tick();
    a->Activation();
    b->Activation();
    audio::AudioSource* burnA = sound->GetEffectAudioSource("CandleBurning" + a->BurningKey());
    audio::AudioSource* burnB = sound->GetEffectAudioSource("CandleBurning" + b->BurningKey());
    ASSERT_TRUE(burnA && burnB);
    EXPECT_NE(burnA, burnB);
    EXPECT_TRUE(burnA->loop && burnA->isPlaying());
    a->ReceiveDamage(1000, DamageType::NEUTRAL);
    EXPECT_TRUE(burnA->isPaused());
    EXPECT_FALSE(burnB->isPaused());
    EXPECT_NE(sound->GetEffectAudioSource("HitEnemy" + a->BurningKey()), nullptr);
    // A dead enemy makes no sound when hit again.
    audio::AudioSource* hiss = sound->GetEffectAudioSource("ExtinguishFire" + a->BurningKey());
    ASSERT_NE(hiss, nullptr);
    // Stopped by hand, because the clip from the kill could otherwise still be playing three
    // frames later and look like a new sound.
    hiss->Stop();
    rt.RunFrames(3);
    a->ReceiveDamage(10, DamageType::NEUTRAL);
    EXPECT_FALSE(hiss->isPlaying());
}

}  // namespace douse::test
