/*
 * Checks what a laser beam hits, how often it says so and where it ends. The fixture sets a
 * one-unit box ahead of a beam that starts at the origin and points along z, and the beam's hit
 * event fills a list as time runs. That list grows until it is cleared, so a test that changes the
 * scene halfway must clear it before judging the next stretch.
 */
#include <gtest/gtest.h>

#include "platform/engine/Runtime.h"
#include "platform/fx/FX.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace {

using engine::GameObject;

class BeamTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt.Service<engine::PhysicsWorld>();
        target = new GameObject("Enemy");
        // With sides of one unit, the near face is at z = 5.5, the value the tests expect for hits
        // and for the beam's end.
        target->transform().SetPosition({0, 0, 6});
        target->AddComponent<engine::BoxCollider>()->SetSize({1, 1, 1});
        auto* g = new GameObject("Hand");
        beam = g->AddComponent<fx::LaserBeam>();
        beam->maxLength = 10;
        beam->onHit.AddListener([this](const fx::LaserHit& h) { hits.push_back(h); });
    }
    engine::Runtime rt;
    GameObject* target = nullptr;
    fx::LaserBeam* beam = nullptr;
    std::vector<fx::LaserHit> hits;
};

TEST_F(BeamTest, ABeamRestingOnAShapeRaisesOneHitPerPhysicsStep) {
    rt.RunFor(1.0);
    EXPECT_EQ(static_cast<int>(hits.size()), rt.Service<engine::PhysicsWorld>().stepCount());
    EXPECT_EQ(hits.size(), 50u);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.back().gameObject, target);
    EXPECT_NE(hits.back().collider, nullptr);
    EXPECT_NEAR(hits.back().point.z, 5.5f, 1e-3f);
    EXPECT_NEAR(beam->endPoint().z, 5.5f, 1e-3f);
}

TEST_F(BeamTest, ABeamOffTargetOrSwitchedOffRaisesNothing) {
    // Each case breaks one condition for a hit. The target is called Enemy but was never put on
    // the Enemy layer, so a mask of that layer alone leaves it out.
    struct Case { const char* what; std::function<void()> setup; } cases[] = {
        {"too short", [this] { beam->maxLength = 5; }},
        {"turned away", [this] { beam->transform().SetRotation(engine::Quaternion::Euler(0, 90, 0)); }},
        {"layer masked out", [this] { beam->layerMask = engine::Layers::MaskOf(engine::Layers::Enemy); }},
        {"object off", [this] { beam->gameObject().SetActive(false); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Everything a case may have changed is put back first; otherwise a later case could pass
        // because of an earlier one.
        beam->maxLength = 10;
        beam->layerMask = fx::kDefaultRaycastLayers;
        beam->transform().SetRotation({});
        beam->gameObject().SetActive(true);
        c.setup();
        hits.clear();
        rt.RunFor(0.2);
        EXPECT_TRUE(hits.empty());
    }
    beam->gameObject().SetActive(true);
    beam->maxLength = 5;
    rt.RunFor(0.1);
    EXPECT_NEAR(beam->endPoint().z, 5.0f, 1e-4f);
}

// A hand-aimed beam need not be exact: with a hit radius it catches a moving body
// just beside the ray, ends beside it on its own line, and still lets bare shapes by.
TEST_F(BeamTest, AHitRadiusCatchesBodiesBesideTheRay) {
    target->transform().SetPosition({0.8f, 0, 6});  // 0.3 clear of the ray
    beam->hitRadius = 0.35f;
    rt.RunFor(0.2);
    EXPECT_TRUE(hits.empty()) << "a shape without a body is not swept";

    // Kinematic, so that the body takes part in the sweep but does not fall out of place.
    target->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    rt.RunFor(0.2);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.back().gameObject, target);
    EXPECT_NEAR(beam->endPoint().x, 0, 1e-4f);
    // A sphere of radius 0.35 passing 0.3 from the box edge first touches it with its centre near
    // z = 5.32, while the edge itself is at 5.5. The bounds allow either as the end.
    EXPECT_GT(beam->endPoint().z, 5.0f);
    EXPECT_LT(beam->endPoint().z, 6.0f);

    hits.clear();
    beam->hitRadius = 0;
    rt.RunFor(0.2);
    EXPECT_TRUE(hits.empty());
}

TEST_F(BeamTest, TheImpactSpraysWhereTheBeamMeetsSomethingWhileItDoes) {
    auto* spray = (new GameObject("Impact", &beam->transform()))->AddComponent<fx::ParticleSystem>();
    spray->playOnAwake = false;
    spray->rateOverTime = 50;
    beam->impact = spray;
    rt.RunFor(0.2);
    EXPECT_TRUE(spray->isPlaying());
    EXPECT_NEAR(spray->transform().position().z, 5.5f, 1e-3f);
    beam->transform().SetRotation(engine::Quaternion::Euler(0, 90, 0));
    // Gives the beam time to notice the miss before the count is taken as the baseline. After that
    // the number may fall as particles die, but must not rise.
    rt.RunFor(0.1);
    const int inTheAir = spray->particleCount();
    rt.RunFor(0.2);
    EXPECT_LE(spray->particleCount(), inTheAir) << "no new drops once off target";
}

}  // namespace
