/*
 * Checks the visual effects: particle emission and flight, what is handed over for drawing, the
 * liquid column, the shattering object and loading them all from a template. Most tests make an
 * object, set its effect up by hand, let the runtime advance and compare counts or positions with
 * values worked out from rates and lifetimes. Drawn items appear only after the world drawers have
 * been run by hand.
 */
#include <gtest/gtest.h>

#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/fx/FX.h"
#include "platform/render/Components.h"
#include "platform/render/RenderWorld.h"

namespace {

using engine::GameObject;
using engine::Vector3;

class EffectsTest : public ::testing::Test {
protected:
    // A fixed seed makes random directions and speeds the same in each run.
    void SetUp() override { engine::Random::InitState(11); }
    engine::Runtime rt;
};

TEST_F(EffectsTest, EmissionFollowsTheRateAndTheBurstsOfEachCycle) {
    auto* ps = (new GameObject("Fx"))->AddComponent<fx::ParticleSystem>();
    ps->Stop(true);
    ps->rateOverTime = 50;
    // Longer than the two seconds tested, so no particle dies and the count equals everything
    // emitted so far.
    ps->startLifetime = 10;
    ps->duration = 1;
    ps->looping = true;
    ps->bursts = {{0.5f, 20}};
    ps->Play();
    rt.RunFor(1.0);  // 50 steps: 50 from the rate and one burst
    EXPECT_EQ(ps->particleCount(), 70);
    rt.RunFor(1.0);
    // The cycle lasts one second, so the second one brings its own 50 from the rate and the burst
    // of 20 again.
    EXPECT_EQ(ps->particleCount(), 140);
    EXPECT_TRUE(ps->isPlaying());
}

TEST_F(EffectsTest, ParticlesDieAtTheEndOfTheirLifeAndAStoppedSystemEnds) {
    auto* ps = (new GameObject("Fx"))->AddComponent<fx::ParticleSystem>();
    ps->Stop(true);
    ps->rateOverTime = 0;
    ps->startLifetime = 0.5f;
    ps->startSpeed = 2;
    ps->gravityModifier = 1;
    // Works on a stopped system too; with the rate at zero these five are the only particles there
    // will be.
    ps->Emit(5);
    EXPECT_EQ(ps->particleCount(), 5);
    rt.RunFor(0.2);
    ASSERT_EQ(ps->particleCount(), 5);
    EXPECT_LT(ps->particles()[0].velocity.y, 0);  // gravity pulls them down
    rt.RunFor(0.4);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

// A system without collision works its particles out from where they started; one
// with collision steps each.  Both give the same flights and deaths, through steps of
// different lengths, a change of gravity and collision switched on and off again.
TEST_F(EffectsTest, FlightWithoutCollisionMatchesTheStepByStepFlight) {
    auto make = [](bool collide) {
        auto* ps = (new GameObject("Fx"))->AddComponent<fx::ParticleSystem>();
        ps->Stop(true);
        ps->rateOverTime = 0;
        ps->gravityModifier = 1;
        ps->collisionEnabled = collide;
        ps->collidesWith = 0;  // nothing to hit: only the stepping differs
        for (int i = 0; i < 8; ++i) {
            fx::Particle p;
            p.position = {static_cast<float>(i), 1, 0};
            p.velocity = {1, 4.0f + static_cast<float>(i), -2};
            // Lifetimes run from 0.105 to 0.805 s, so the deaths are spread over the run. Three
            // steps add up to 0.065 s; the first particle outlives step five, at 0.095 s, and dies
            // in step six, at 0.13.
            p.lifetime = 0.105f + 0.1f * static_cast<float>(i);
            ps->AddParticle(p);
        }
        return ps;
    };
    fx::ParticleSystem* stepped = make(true);
    fx::ParticleSystem* worked = make(false);
    const float steps[] = {0.02f, 0.01f, 0.035f};
    for (int k = 0; k < 60; ++k) {
        // By now 0.42 s have passed and four particles are still flying. A flight worked out from
        // its start must go on from the present position and speed; applying the new gravity to
        // the whole flight would make it jump.
        if (k == 20) stepped->gravityModifier = worked->gravityModifier = 0.4f;
        // For four steps the second system moves its particles step by step and then goes back to
        // working them out. Two are still in flight when this begins, so both handovers are put to
        // the test.
        worked->collisionEnabled = k >= 30 && k < 34;
        float dt = steps[k % 3];
        stepped->Simulate(dt);
        worked->Simulate(dt);
        // Stops the test on a mismatch, because the loop below indexes both lists with one
        // counter. It also relies on both systems keeping their particles in the same order
        // through the deaths.
        ASSERT_EQ(worked->particleCount(), stepped->particleCount()) << "step " << k;
        auto a = stepped->particles(), b = worked->particles();
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_LT(Vector3::Distance(a[i].position, b[i].position), 1e-3f) << "step " << k;
            EXPECT_LT(Vector3::Distance(a[i].velocity, b[i].velocity), 1e-4f) << "step " << k;
            EXPECT_NEAR(a[i].age, b[i].age, 1e-5f);
        }
    }
    // The 60 steps cover 1.3 s, well past the longest lifetime.
    EXPECT_EQ(worked->particleCount(), 0);
    EXPECT_FALSE(worked->isPlaying());
}

TEST_F(EffectsTest, LiveParticlesAreDrawnAsBillboardsFadingByColourOverLife) {
    auto* ps = (new GameObject("Fx"))->AddComponent<fx::ParticleSystem>();
    ps->Stop(true);
    ps->startLifetime = 1;
    ps->colorOverLifetimeEnabled = true;
    // The second list holds alpha and time: 1 at birth, 0 at death. Half a second into a life of
    // one second gives 0.5.
    ps->colorOverLifetime = render::Gradient({{engine::Color::white(), 0}}, {{1, 0}, {0, 1}});
    ps->Emit(3);
    rt.RunFor(0.5);
    auto& rw = rt.Service<render::RenderWorld>();
    rw.RunWorldDrawers();  // the display runs them each frame; there is none here
    auto& items = rw.world.items();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_NEAR(items[0].colorA.a, 0.5f, 0.05f);
}

TEST_F(EffectsTest, LiquidLevelIsClampedAndShownAsAColumnInsideTheContainer) {
    auto* bottle = new GameObject("Bottle");
    bottle->transform().SetPosition({0, 1, 0});
    auto* liquid = bottle->AddComponent<fx::LiquidFill>();
    liquid->height = 2;
    liquid->bottom = 0;
    EXPECT_FLOAT_EQ(liquid->level(), 0);
    // The column exists as soon as the component is added, and stays inactive while the level is
    // zero.
    GameObject* column = &bottle->transform().Find("Liquid")->gameObject();
    EXPECT_FALSE(column->activeSelf());
    liquid->SetLevel(0.25f);
    EXPECT_TRUE(column->activeSelf());
    // The surface is at the object's height plus the bottom plus level times height: 1 + 0 + 0.25
    // × 2 = 1.5.
    EXPECT_NEAR(liquid->surfaceHeight(), 1.5f, 1e-5f);
    EXPECT_NEAR(column->transform().localScale().y, 0.5f, 1e-5f);
    liquid->SetLevel(3);
    EXPECT_FLOAT_EQ(liquid->level(), 1);
    // Ten doses of a tenth fill it.
    liquid->SetLevel(0);
    for (int i = 0; i < 10; ++i) liquid->SetLevel(liquid->level() + 0.1f);
    // A tenth has no exact float form, so the sum may end a little under 1; the clamp only stops
    // it from going over.
    EXPECT_GE(liquid->level(), 0.999f);
}

TEST_F(EffectsTest, SmashHidesTheObjectAndItsFragmentsFlyAndFade) {
    auto* bottle = new GameObject("Bottle");
    auto* mesh = bottle->AddComponent<render::MeshRenderer>();
    auto* shatter = bottle->AddComponent<fx::Shatter>();
    shatter->fragmentCount = 12;
    shatter->fadeDuration = 1;
    int smashed = 0;
    shatter->onSmashed.AddListener([&] { ++smashed; });
    shatter->Smash();
    EXPECT_EQ(smashed, 1);
    EXPECT_FALSE(mesh->visible);
    EXPECT_EQ(shatter->fragmentsAlive(), 12);
    // Half of the one-second fade, so no fragment may be gone yet. The 31 frames further down
    // bring the total to 61, just past the end.
    rt.RunFrames(30);
    ASSERT_EQ(shatter->fragmentsAlive(), 12);
    float spread = 0;
    // The bottle stands at the origin, so the length of a position is the distance flown from it.
    for (auto& f : shatter->fragments()) spread += f.position.magnitude();
    EXPECT_GT(spread / 12, 0.5f);
    auto& rw = rt.Service<render::RenderWorld>();
    rw.RunWorldDrawers();
    EXPECT_EQ(rw.world.count(), 12);
    rt.RunFrames(31);
    EXPECT_EQ(shatter->fragmentsAlive(), 0);
}

TEST_F(EffectsTest, EffectsLoadFromTemplates) {
    fx::RegisterComponents();
    engine::LogCapture logs;
    auto t = engine::Template::Parse("Fx.json", engine::Json::parse(R"({ "name": "Stream",
        "components": [ { "type": "ParticleSystem", "startSpeed": [2, 4], "rateOverTime": 30, "playOnAwake": false,
                          "bursts": [ { "time": 0.1, "count": 5 } ], "collisionEnabled": true },
                        { "type": "LaserBeam", "maxLength": 12, "hitRadius": 0.3, "ignoreLayers": ["Projectile"] },
                        { "type": "LiquidFill", "level": 0.3 },
                        { "type": "Shatter", "fragmentCount": 4 } ] })"));
    GameObject* g = t->Instantiate();
    EXPECT_EQ(logs.Count("Fx.json", engine::LogLevel::Error), 0);
    auto* ps = g->GetComponent<fx::ParticleSystem>();
    EXPECT_FLOAT_EQ(ps->startSpeed.max, 4);
    ASSERT_EQ(ps->bursts.size(), 1u);
    EXPECT_EQ(ps->bursts[0].count, 5);
    EXPECT_FALSE(ps->isPlaying());
    auto* beam = g->GetComponent<fx::LaserBeam>();
    EXPECT_FLOAT_EQ(beam->maxLength, 12);
    EXPECT_FLOAT_EQ(beam->hitRadius, 0.3f);
    // The layers named in the template are taken out of the default mask; they do not replace it.
    EXPECT_EQ(beam->layerMask, fx::kDefaultRaycastLayers & ~engine::Layers::MaskOf(engine::Layers::NameToLayer("Projectile")));
    EXPECT_FLOAT_EQ(g->GetComponent<fx::LiquidFill>()->level(), 0.3f);
    EXPECT_EQ(g->GetComponent<fx::Shatter>()->fragmentCount, 4);
}

}  // namespace
