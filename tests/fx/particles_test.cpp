#include <gtest/gtest.h>

#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/fx/FX.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// Counts particle collision reports with the other object's name.
struct Listener : engine::Component {
    std::vector<std::string> reports;
    void OnParticleCollision(GameObject& other) override { reports.push_back(other.name()); }
};

class ParticleCollisionTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Random::InitState(7);
        rt.Service<engine::PhysicsWorld>();
        box = new GameObject("Box");
        box->transform().SetPosition({0, 0, 5});
        box->AddComponent<engine::BoxCollider>()->SetSize({4, 4, 1});  // front face at z = 4.5
        boxListener = box->AddComponent<Listener>();
        auto* g = new GameObject("Stream");
        ps = g->AddComponent<fx::ParticleSystem>();
        ps->playOnAwake = false;
        ps->rateOverTime = 0;
        ps->collisionEnabled = true;
        ps->startSize = 0.1f;
        ps->radiusScale = 0;
        ps->bounce = 0;
        streamListener = g->AddComponent<Listener>();
    }
    fx::Particle At(Vector3 p, Vector3 v) {
        fx::Particle q;
        q.position = p;
        q.velocity = v;
        q.lifetime = 10;
        q.size = 0.1f;
        return q;
    }
    engine::Runtime rt;
    GameObject* box = nullptr;
    fx::ParticleSystem* ps = nullptr;
    Listener *boxListener = nullptr, *streamListener = nullptr;
};

TEST_F(ParticleCollisionTest, ThreeParticlesHittingABoxInOneStepGiveThreeEvents) {
    // 0.1 units from the face, moving 0.2 per step of 0.02 s: all three hit in the first step.
    for (float x : {-1.0f, 0.0f, 1.0f}) ps->AddParticle(At({x, 0.5f, 4.4f}, {0, 0, 10}));
    std::vector<engine::ParticleCollisionEvent> seen;
    struct Reader : engine::Component {
        fx::ParticleSystem* ps = nullptr;
        std::vector<engine::ParticleCollisionEvent>* out = nullptr;
        int reads = 0;
        void OnParticleCollision(GameObject& other) override { ++reads; ps->GetCollisionEvents(other, *out); }
    };
    auto* reader = ps->gameObject().AddComponent<Reader>();
    reader->ps = ps;
    reader->out = &seen;
    rt.RunFor(0.02);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(reader->reads, 1);  // one report per object touched, with all its events
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(seen[i].intersection.z, 4.5f, 1e-3f);
        EXPECT_NEAR(seen[i].intersection.x, -1.0f + static_cast<float>(i), 1e-3f);
        EXPECT_NEAR(seen[i].normal.z, -1.0f, 1e-3f);
        EXPECT_EQ(seen[i].colliderObject.get(), box);
        EXPECT_NE(seen[i].collider, nullptr);
    }
    // Both objects hear of it, each naming the other.
    EXPECT_EQ(streamListener->reports, (std::vector<std::string>{"Box"}));
    EXPECT_EQ(boxListener->reports, (std::vector<std::string>{"Stream"}));
    EXPECT_EQ(ps->lastCollisionEvents().size(), 3u);
}

TEST_F(ParticleCollisionTest, ParticlesBounceOffAndStopHittingOnceTheyLeave) {
    ps->bounce = 1;
    ps->AddParticle(At({0, 0.5f, 4.4f}, {0, 0, 10}));
    rt.RunFor(0.2);
    EXPECT_EQ(boxListener->reports.size(), 1u);
    ASSERT_EQ(ps->particleCount(), 1);
    EXPECT_LT(ps->particles()[0].velocity.z, 0);
    EXPECT_LT(ps->particles()[0].position.z, 4.5f);
}

TEST_F(ParticleCollisionTest, NoCollisionsWhenOffOrWithTheSystemsOwnObject) {
    ps->collisionEnabled = false;
    ps->AddParticle(At({0, 0.5f, 4.4f}, {0, 0, 10}));
    rt.RunFor(0.1);
    EXPECT_TRUE(boxListener->reports.empty());
    // A shape on the system's own object is not hit.
    ps->collisionEnabled = true;
    ps->Clear();
    ps->gameObject().transform().SetPosition({0, 0, -5});
    ps->gameObject().AddComponent<engine::BoxCollider>()->SetSize({4, 4, 1});
    ps->AddParticle(At({0, 0, -5.6f}, {0, 0, 10}));
    rt.RunFor(0.1);
    EXPECT_TRUE(streamListener->reports.empty());
}

}  // namespace
