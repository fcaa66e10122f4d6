/*
 * These tests drive candle enemies through damage, death and revival, and check the visible side
 * of each: melt, flame, smoke and scale. A case builds its objects by hand, ticks once, sends
 * hits, then runs simulated time so the look can settle before it is measured. Nothing is loaded
 * from a template, so the numbers depend on the part positions set here and on the fixture's
 * defaults.
 */
#include "platform/render/Components.h"
#include "tests/game_enemies/EnemyFixture.h"

namespace douse::test {

using engine::Vector3;

class CandleTest : public EnemyTest {
protected:
    // A candle at z = 20 with a skinned body, a flame of length 2 and its two stops.
    EnemyCandleDefault* MakeCandle() {
        auto* o = new engine::GameObject("Candle", nullptr);
        o->transform().SetPosition({0, 0, 20});
        auto* body = new engine::GameObject("Body", &o->transform());
        auto* skin = body->AddComponent<render::SkinnedMeshRenderer>();
        auto* fire = new engine::GameObject("Fire", &o->transform());
        fire->transform().SetLocalPosition({0, 2, 0});
        fire->transform().SetLocalScale({1, 1, 2});
        auto* top = new engine::GameObject("Top", &o->transform());
        top->transform().SetLocalPosition({0, 2, 0});
        auto* bot = new engine::GameObject("Bot", &o->transform());
        bot->transform().SetLocalPosition({0, 0.5f, 0});
        auto* smoke = new engine::GameObject("Smoke", &o->transform());
        smoke->SetActive(false);
        // The parts are wired after AddComponent but before the test's first tick, so a test has
        // to call rt.Tick() between MakeCandle and the first hit.
        auto* c = o->AddComponent<EnemyCandleDefault>();
        c->_skinMeshRenderer = skin;
        c->_fireVFX = fire;
        c->_firePosTop = top;
        c->_firePosBot = bot;
        c->_smokeVFX = smoke;
        c->_lifeMax = 100;
        return c;
    }
};

TEST_F(CandleTest, LookFollowsLife) {
    struct Case {
        float damage, melt, flameLength, flameY;
        bool dead;
    };
    // Full life (a zero hit still refreshes the look), half life, no life.
    for (Case k : {Case{0, 0, 2, 2, false}, Case{50, 50, 1.25f, 1.25f, false}, Case{100, 100, 0.5f, 0.5f, true}}) {
        EnemyCandleDefault* c = MakeCandle();
        rt.Tick();
        c->ReceiveDamage(k.damage, DamageType::NEUTRAL);
        rt.RunFor(0.3);
        SCOPED_TRACE(k.damage);
        EXPECT_NEAR(c->_skinMeshRenderer->GetBlendShapeWeight(0), k.melt, 1e-3);
        EXPECT_NEAR(c->_fireVFX->transform().localScale().z, k.flameLength, 1e-3);
        EXPECT_NEAR(c->_fireVFX->transform().position().y, k.flameY, 1e-3);
        EXPECT_EQ(c->IsDead(), k.dead);
        EXPECT_EQ(c->_fireVFX->activeSelf(), !k.dead);
        EXPECT_EQ(c->_smokeVFX->activeSelf(), k.dead);
        engine::Destroy(&c->gameObject());
        rt.Tick();
    }
}

TEST_F(CandleTest, RevivedCandleKeepsItsMeltUntilTheNextHit) {
    EnemyCandleDefault* c = MakeCandle();
    rt.Tick();
    c->ReceiveDamage(100, DamageType::NEUTRAL);
    rt.RunFor(0.3);
    c->SetPhysicMode(false);  // no drain pass refreshes the look after the revival
    c->Revive();
    rt.RunFor(0.3);
    EXPECT_TRUE(c->_fireVFX->activeSelf());
    EXPECT_FALSE(c->_smokeVFX->activeSelf());
    // Revival alone leaves the blend shape at the dead value of 100; the zero hit below is what
    // brings it back to 0.
    EXPECT_NEAR(c->_skinMeshRenderer->GetBlendShapeWeight(0), 100, 1e-3);
    // Back on top at the next physics step, as life is full again.
    EXPECT_NEAR(c->_fireVFX->transform().position().y, 2, 1e-3);
    c->ReceiveDamage(0, DamageType::NEUTRAL);
    rt.RunFor(0.3);
    EXPECT_NEAR(c->_skinMeshRenderer->GetBlendShapeWeight(0), 0, 1e-3);
}

TEST_F(CandleTest, BigCandlePulsesOncePerHitWindowAndBlastsItsNeighbours) {
    auto* o = new engine::GameObject("Big", nullptr);
    o->transform().SetPosition({0, 0, 20});
    o->AddComponent<engine::BoxCollider>();
    o->AddComponent<engine::Rigidbody>();
    auto* visual = new engine::GameObject("Visual", &o->transform());
    auto* big = o->AddComponent<EnemyBigSlow>();
    big->_visual = visual;
    big->_visualScaleAtStart = Vector3::one();
    EXPECT_FLOAT_EQ(big->_lifeLostDuringPhysMod, 0.05f);
    // The neighbours stand 2 and 4 units from the big candle, one inside the reach of its blast
    // and one outside.
    Enemy* near = MakeEnemy({2, 0, 20});
    Enemy* far = MakeEnemy({0, 0, 24});
    rt.Tick();
    Play();
    big->ReceiveDamage(1, DamageType::NEUTRAL);
    rt.Tick();
    big->ReceiveDamage(1, DamageType::NEUTRAL);  // during the pulse: no new pulse
    rt.RunFor(0.2);
    // One pulse takes 5% off the starting scale of 1. The second hit came while that pulse ran, so
    // it must not shrink the visual further.
    EXPECT_NEAR(visual->transform().localScale().x, 0.95f, 1e-4);
    EXPECT_TRUE(big->_canFeedback);
    big->ReceiveDamage(1000, DamageType::NEUTRAL);
    // The killing blow sets off the blast within the same call, hence no tick before these checks.
    // The near enemy loses 100 of its 250 life and is thrown into physics mode.
    EXPECT_FLOAT_EQ(near->_life, 150);
    EXPECT_TRUE(near->IsInPhysMode());
    EXPECT_FLOAT_EQ(far->_life, 250);
    EXPECT_FALSE(far->IsInPhysMode());
}

}  // namespace douse::test
