#include <gtest/gtest.h>

#include <optional>

#include "platform/physics/Rigidbody.h"
#include "tests/game_player/PlayerFixture.h"

namespace douse::test {
namespace {

// An emitter of its own, outside the rig, throwing a small template with a rigid body.
class EmitterTest : public PlayerTest {
protected:
    void MakeEmitter(engine::Vector3 euler = {}, engine::Vector3 offset = {}) {
        ball = engine::Template::Parse(
            "Tests/TestBall", Json{{"name", "TestBall"},
                                   {"components", Json::array({Json{{"type", "Rigidbody"}, {"useGravity", false}},
                                                               Json{{"type", "SphereCollider"}, {"radius", 0.1}}})}});
        object = new engine::GameObject("Emitter");
        object->SetActive(false);
        object->transform().SetPosition({1, 2, 3});
        object->transform().SetEulerAngles(euler);
        emitter = object->AddComponent<PrefabThrower>();
        emitter->_prefabToGenerate = ball;
        emitter->_spawnOffset = offset;
        if (!thrownListener)
            thrownListener = PrefabThrower::Thrown.AddListener([this](engine::GameObject& g) { thrown += g.name().starts_with("TestBall"); });
    }
    void TearDown() override {
        if (thrownListener) PrefabThrower::Thrown.RemoveListener(*thrownListener);
        PlayerTest::TearDown();
    }
    // Counted from the emitter itself: the log line that names each throw is not a contract of counts.
    int Throws() const { return thrown; }
    int thrown = 0;
    std::optional<engine::ListenerId> thrownListener;
    // The accumulated time is a float sum of 1/60 s frames, which may fall a hair short
    // of the interval on its nominal frame: the throw comes then or one frame later.
    static void ExpectFrames(int actual, int nominal) {
        EXPECT_GE(actual, nominal) << "nominal " << nominal;
        EXPECT_LE(actual, nominal + 1) << "nominal " << nominal;
    }
    // Frames until the next throw, at most `limit`.
    int FramesToNextThrow(int limit = 400) {
        int before = Throws();
        for (int i = 1; i <= limit; ++i) {
            rt.Tick();
            if (Throws() > before) return i;
        }
        return -1;
    }

    engine::TemplateRef ball;
    engine::GameObject* object = nullptr;
    PrefabThrower* emitter = nullptr;
};

TEST_F(EmitterTest, ThrowsOnItsFirstActiveFrameThenAtItsInterval) {
    LoadRig();
    MakeEmitter();
    rt.RunFrames(10);
    EXPECT_EQ(Throws(), 0);
    object->SetActive(true);
    rt.Tick();
    EXPECT_EQ(Throws(), 1);
    // 1.5 s at 60 frames a second, then 0.75 s with the fire-rate bonus.
    ExpectFrames(FramesToNextThrow(), 90);
    ExpectFrames(FramesToNextThrow(), 90);
    player()->SetFireRateBonus(true);
    ExpectFrames(FramesToNextThrow(), 45);
    ExpectFrames(FramesToNextThrow(), 45);
}

TEST_F(EmitterTest, BonusShortensTheWaitAtOnce) {
    LoadRig();
    MakeEmitter();
    object->SetActive(true);
    rt.Tick();
    rt.RunFrames(60);  // 1 s accumulated, past the bonus interval
    int before = Throws();
    player()->SetFireRateBonus(true);
    rt.Tick();
    EXPECT_EQ(Throws(), before + 1);
}

TEST_F(EmitterTest, ReactivationRestartsButASameFrameToggleKeepsTheTime) {
    LoadRig();
    MakeEmitter();
    object->SetActive(true);
    rt.Tick();
    rt.RunFrames(30);
    // Off and on within one frame: the accumulated half second stays.
    object->SetActive(false);
    object->SetActive(true);
    ExpectFrames(FramesToNextThrow(), 60);
    // Off for a frame, then on: throws at once.
    rt.RunFrames(20);
    object->SetActive(false);
    rt.Tick();
    object->SetActive(true);
    EXPECT_EQ(FramesToNextThrow(), 1);
}

TEST_F(EmitterTest, NoBurstWhenThrowingIsAllowedAgain) {
    LoadRig();
    MakeEmitter();
    object->SetActive(true);
    rt.Tick();
    emitter->SetCanThrow(false);
    rt.RunFrames(300);
    EXPECT_EQ(Throws(), 1);
    emitter->SetCanThrow(true);
    rt.Tick();
    EXPECT_EQ(Throws(), 2);
    ExpectFrames(FramesToNextThrow(), 90);
}

TEST_F(EmitterTest, NegativeIntervalSwitchesTheEmitterOff) {
    LoadRig();
    MakeEmitter();
    emitter->_timeToThrowMax = -1;
    object->SetActive(true);
    rt.RunFrames(200);
    EXPECT_EQ(Throws(), 0);
}

TEST_F(EmitterTest, SpawnOffsetIsInTheEmittersAxesAndTheBallGoesToTheLevel) {
    LoadRig();
    // Turned a quarter to the right: forward is +x, up stays +y.
    MakeEmitter({0, 90, 0}, {0, 1, 2});
    engine::GameObject* thrown = emitter->Throw();
    ASSERT_NE(thrown, nullptr);
    engine::Vector3 p = thrown->transform().position();
    EXPECT_NEAR(p.x, 3, 1e-4);
    EXPECT_NEAR(p.y, 3, 1e-4);
    EXPECT_NEAR(p.z, 3, 1e-4);
    EXPECT_EQ(thrown->transform().parent(), &map()->transform());
    // The impulse sends it along the emitter's forward.
    rt.RunFrames(3);
    auto* body = thrown->GetComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_GT(body->velocity().x, 1.0f);
    EXPECT_NEAR(body->velocity().z, 0, 1e-3);
}

TEST(ThrowSounds, TableMatchesTemplateNamesExactly) {
    struct Case {
        const char* name;
        const char* effect;
        float volume, lo, hi;
    } cases[] = {
        {"WaterSlice", "WaterBubble", 0.7f, 1.2f, 1.8f},      {"ThrowableMaelstrom", "WeakExplosion", 1, 0.5f, 1},
        {"BulletTornado", "ThrowTornado", 0.25f, 0.7f, 1.2f}, {"MotherBubbleBouncing", "BigBubble", 0.7f, 0.7f, 1.2f},
        {"BubbleShield", "BigBubble", 1, 0.4f, 0.7f},         {"DoubleSinus", "BigBubble", 1, 1.2f, 1.7f},
        {"WaterBomb", "Bounce", 0.7f, 0.7f, 1.2f},            {"Pufferfish", "Throw", 0.25f, 0.3f, 2},
        {"BouncingFish", "Throw", 0.25f, 0.3f, 2},            {"Narwhal", "Throw", 0.25f, 0.3f, 2},
        {"FlyFishShoot", "Throw", 0.25f, 0.3f, 2},
    };
    for (const Case& c : cases) {
        const PrefabThrower::ThrowSound* s = PrefabThrower::FindThrowSound(c.name);
        ASSERT_NE(s, nullptr) << c.name;
        EXPECT_STREQ(s->effect, c.effect);
        EXPECT_FLOAT_EQ(s->volume, c.volume);
        EXPECT_FLOAT_EQ(s->pitchMin, c.lo);
        EXPECT_FLOAT_EQ(s->pitchMax, c.hi);
    }
    EXPECT_EQ(PrefabThrower::FindThrowSound("waterslice"), nullptr);
    EXPECT_EQ(PrefabThrower::FindThrowSound("WaterBall"), nullptr);
}

}  // namespace
}  // namespace douse::test
