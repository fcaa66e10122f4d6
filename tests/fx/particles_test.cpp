/*
 * Checks how particles collide with shapes, and that casting many rays together agrees with
 * casting them one by one. The particle tests place particles by hand, run a few physics steps and
 * read what the collision callbacks recorded on the stream and on the box. The cast test builds a
 * random but seeded scene, lets some balls fall for a moment, gathers several kinds of rays and
 * then compares both ways of casting, with and without triggers.
 */
#include <gtest/gtest.h>

#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/fx/FX.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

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
        // With no emission and no start on waking, the only particles are those a test adds, so
        // collisions can be counted exactly.
        ps->rateOverTime = 0;
        ps->collisionEnabled = true;
        ps->startSize = 0.1f;
        ps->radiusScale = 0;
        ps->bounce = 0;
        streamListener = g->AddComponent<Listener>();
    }
    // Makes a particle that lives for 10 s, far longer than a test runs, so one that disappears
    // cannot have died of age.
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
    // Reads the events from inside the callback, asking for those that concern the object it was
    // told about. It is separate from the plain listener so that both the number of calls and the
    // events can be checked.
    struct Reader : engine::Component {
        fx::ParticleSystem* ps = nullptr;
        std::vector<engine::ParticleCollisionEvent>* out = nullptr;
        int reads = 0;
        void OnParticleCollision(GameObject& other) override { ++reads; ps->GetCollisionEvents(other, *out); }
    };
    auto* reader = ps->gameObject().AddComponent<Reader>();
    reader->ps = ps;
    reader->out = &seen;
    // Exactly one physics step, so the three hits must be gathered into it.
    rt.RunFor(0.02);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(reader->reads, 1);  // one report per object touched, with all its events
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(seen[i].intersection.z, 4.5f, 1e-3f);
        // Events come in the order in which the particles were added, at x = -1, 0 and 1.
        EXPECT_NEAR(seen[i].intersection.x, -1.0f + static_cast<float>(i), 1e-3f);
        // The normal points back out of the face, against the way the particles came.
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
    // Ten steps cover 2 units at full speed: 0.1 to the face and the rest back, to about z = 2.6.
    // One report shows that a particle moving away does not hit again.
    rt.RunFor(0.2);
    EXPECT_EQ(boxListener->reports.size(), 1u);
    ASSERT_EQ(ps->particleCount(), 1);
    EXPECT_LT(ps->particles()[0].velocity.z, 0);
    EXPECT_LT(ps->particles()[0].position.z, 4.5f);
}

TEST_F(ParticleCollisionTest, NoCollisionsWhenOffOrWithTheSystemsOwnObject) {
    ps->collisionEnabled = false;
    ps->AddParticle(At({0, 0.5f, 4.4f}, {0, 0, 10}));
    // Five steps carry the particle 1 unit, from 4.4 to 5.4, through the face at 4.5; with
    // collision on it would have been reported.
    rt.RunFor(0.1);
    EXPECT_TRUE(boxListener->reports.empty());
    // A shape on the system's own object is not hit.
    ps->collisionEnabled = true;
    // The particle from the first half is now inside the box and must not take part in what
    // follows.
    ps->Clear();
    // Moves the system away from the first box, so that the shape added next, from z = -5.5 to
    // -4.5, stands alone.
    ps->gameObject().transform().SetPosition({0, 0, -5});
    ps->gameObject().AddComponent<engine::BoxCollider>()->SetSize({4, 4, 1});
    ps->AddParticle(At({0, 0, -5.6f}, {0, 0, 10}));
    rt.RunFor(0.1);
    EXPECT_TRUE(streamListener->reports.empty());
}

}  // namespace

// Rays cast together find exactly what each finds alone: the same shape, point, normal
// and distance, through bunches of short rays, long rays, triggers, a masked layer, a
// body of two shapes and falling balls.
TEST(CastMany, FindsWhatEachCastFindsAlone) {
    engine::Runtime rt;
    // The scene and most rays are random; the seed keeps a failing ray number meaningful from one
    // run to the next.
    engine::Random::InitState(11);
    rt.Service<engine::PhysicsWorld>();
    auto* ground = new GameObject("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>()->SetSize({40, 1, 40});
    // The remainders mix the features independently: 20 spheres and 40 boxes, 12 triggers, 9
    // shapes on the masked layer and 15 kinematic bodies. Some shapes therefore combine several of
    // them.
    for (int i = 0; i < 60; ++i) {
        auto* o = new GameObject("Shape" + std::to_string(i));
        o->transform().SetPosition({engine::Random::Range(-4.0f, 4.0f), engine::Random::Range(0.0f, 3.0f), engine::Random::Range(-4.0f, 4.0f)});
        o->transform().SetRotation(engine::Quaternion::Euler({0, engine::Random::Range(0.0f, 90.0f), 20}));
        if (i % 3 == 0) o->AddComponent<engine::SphereCollider>()->SetRadius(engine::Random::Range(0.2f, 0.8f));
        else o->AddComponent<engine::BoxCollider>()->SetSize({0.6f, 1.2f, 0.4f});
        // Asks for the base type, since the shape may be a sphere or a box.
        if (i % 5 == 1) o->GetComponent<engine::Collider>()->SetIsTrigger(true);
        if (i % 7 == 2) o->SetLayer(engine::Layers::IgnoreRaycast);
        if (i % 4 == 3) {
            o->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
            // The child has a shape but no body of its own, so it belongs to the body of its
            // parent.
            auto* part = new GameObject("Part" + std::to_string(i), &o->transform());
            part->transform().SetLocalPosition({0, 0.9f, 0});
            part->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
        }
    }
    // Falling balls: bodies in motion.
    std::vector<GameObject*> balls;
    for (int i = 0; i < 6; ++i) {
        auto* b = new GameObject("Ball" + std::to_string(i));
        b->transform().SetPosition({-5.0f + 2.0f * i, 6.0f, 5.5f});
        b->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
        b->AddComponent<engine::Rigidbody>();
        balls.push_back(b);
    }
    // Twelve frames are 0.2 s, enough to set the balls moving but far too little for them to reach
    // the ground from a height of 6.
    for (int frame = 0; frame < 12; ++frame) rt.Tick();
    std::vector<fx::WorldCaster::Ray> rays;
    for (GameObject* b : balls)  // level rays grazing each ball's lowest point
        for (int k = -10; k <= 30; ++k) {
            const Vector3 c = b->transform().position();
            // The height runs from 0.02 above the ball's lowest point, at k = -10, to 0.06 below
            // it, at k = 30. Rays just inside and just outside the surface show up a small error
            // in where a moving ball is taken to be.
            rays.push_back({{c.x - 1, c.y - 0.3f - 0.002f * k, c.z}, {1, 0, 0}, 2.0f, 0.0f});
        }
    for (int bunch = 0; bunch < 40; ++bunch) {
        // A stream's step: particles one behind the other, moving about the same way.
        Vector3 at{engine::Random::Range(-4.0f, 4.0f), engine::Random::Range(0.0f, 3.5f), engine::Random::Range(-4.0f, 4.0f)};
        Vector3 dir = engine::Random::onUnitSphere();
        for (int k = 0; k < 12; ++k) {
            at += dir * 0.15f + engine::Random::insideUnitSphere() * 0.05f;
            // Short reaches of up to one unit, with every second ray given a radius, so thin rays
            // and swept spheres share one bunch.
            rays.push_back({at, (dir + engine::Random::insideUnitSphere() * 0.2f).normalized(), engine::Random::Range(0.1f, 1.0f),
                            k % 2 ? 0.05f : 0.0f});
        }
    }
    for (int i = 0; i < 60; ++i)  // long ones
        rays.push_back({Vector3{engine::Random::Range(-8.0f, 8.0f), 2.0f, -9.0f},
                        (Vector3{engine::Random::Range(-4.0f, 4.0f), engine::Random::Range(0.0f, 3.0f), 0} - Vector3{0, 2, -9}).normalized(),
                        20.0f, 0.0f});
    // A ray that cannot hit still takes up a place in the results, or those of other rays would no
    // longer match by index.
    rays.push_back({{0, 1, 0}, {0, 0, 0}, 1.0f, 0.0f});  // no direction: no hit
    fx::WorldCaster caster(rt);
    int triggerHits = 0;
    for (bool triggers : {false, true}) {
        std::vector<fx::CastHit> together;
        caster.CastMany(rays, fx::kDefaultRaycastLayers, triggers, together);
        // Results are matched to rays by index, so the sizes must agree before the loop starts.
        ASSERT_EQ(together.size(), rays.size());
        int hits = 0;
        for (size_t i = 0; i < rays.size(); ++i) {
            fx::CastHit alone;
            const bool hit = caster.Cast(rays[i].origin, rays[i].direction, rays[i].maxDistance, rays[i].radius,
                                         fx::kDefaultRaycastLayers, triggers, alone);
            SCOPED_TRACE("ray " + std::to_string(i));
            // A miss is marked by an empty object in the shared results, and by the return value
            // in the single cast.
            ASSERT_EQ(together[i].object != nullptr, hit);
            if (!hit) continue;
            ++hits;
            if (alone.collider->isTrigger()) ++triggerHits;
            EXPECT_EQ(together[i].collider, alone.collider);
            EXPECT_EQ(together[i].object, alone.object);
            // Compared without a tolerance: casting together may save work, but must arrive at the
            // very same numbers.
            EXPECT_EQ(together[i].point, alone.point);
            EXPECT_EQ(together[i].normal, alone.normal);
            EXPECT_EQ(together[i].distance, alone.distance);
        }
        EXPECT_GT(hits, 50);  // the scene is met often enough to mean something
    }
    // Without this, the pass that includes triggers could agree everywhere and still never have
    // met one.
    EXPECT_GT(triggerHits, 2);
}
