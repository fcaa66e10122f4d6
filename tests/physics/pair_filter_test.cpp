// Excluded layers: a shape makes no pair with an object whose layers it all excludes,
// for triggers and contacts, for bodies of several shapes, and again after a change.
#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"

using namespace engine;

namespace {

constexpr int kGround = Layers::Ground, kEnemy = Layers::Enemy, kShot = Layers::Projectile;

RuntimeOptions OneStepPerFrame() {
    RuntimeOptions o;
    o.frameDelta = 0.02;
    return o;
}

struct Recorder : Component {
    int enters = 0, exits = 0, triggerEnters = 0, triggerExits = 0;
    void OnCollisionEnter(const Collision&) override { ++enters; }
    void OnCollisionExit(const Collision&) override { ++exits; }
    void OnTriggerEnter(Collider&) override { ++triggerEnters; }
    void OnTriggerExit(Collider&) override { ++triggerExits; }
};

GameObject* Shape(const char* name, int layer, Vector3 at, float size, bool trigger) {
    auto* g = new GameObject(name);
    g->SetLayer(layer);
    g->transform().SetPosition(at);
    auto* b = g->AddComponent<BoxCollider>();
    b->SetSize({size, size, size});
    b->SetIsTrigger(trigger);
    return g;
}

// A kinematic body made of two child boxes side by side, on the given layers.
GameObject* TwoPartBody(int leftLayer, int rightLayer, Vector3 at) {
    auto* body = new GameObject("body");
    body->transform().SetPosition(at);
    body->AddComponent<Rigidbody>()->SetIsKinematic(true);
    for (auto [layer, x] : {std::pair{leftLayer, -0.4f}, std::pair{rightLayer, 0.4f}}) {
        auto* part = new GameObject("part", &body->transform());
        part->SetLayer(layer);
        part->transform().SetLocalPosition({x, 0, 0});
        part->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
    }
    return body;
}

}  // namespace

// A kinematic shot passes through a static trigger zone; the zone's or the shot's mask
// decides whether the passage reports at all.
TEST(PhysicsPairFilterTest, ExcludedTriggerPassageNeverReports) {
    struct Case {
        const char* name;
        unsigned zoneExcludes, shotExcludes;
        int reports;  // enters and exits on each side
    } cases[] = {
        {"no mask", 0, 0, 1},
        {"zone excludes another layer", Layers::MaskOf(kEnemy), 0, 1},
        {"zone excludes the shot", Layers::MaskOf(kShot), 0, 0},
        {"shot excludes the zone", 0, Layers::MaskOf(kGround) | Layers::MaskOf(kEnemy), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime rt(OneStepPerFrame());
        auto* zone = Shape("zone", kGround, {0, 0, 0}, 2, true);
        zone->GetComponent<BoxCollider>()->SetExcludeLayers(c.zoneExcludes);
        auto* zoneRec = zone->AddComponent<Recorder>();
        auto* shot = Shape("shot", kShot, {-5, 0, 0}, 0.5f, false);
        shot->AddComponent<Rigidbody>()->SetIsKinematic(true);
        shot->GetComponent<BoxCollider>()->SetExcludeLayers(c.shotExcludes);
        auto* shotRec = shot->AddComponent<Recorder>();
        for (int i = 0; i < 100; ++i) {
            shot->transform().SetPosition({-5 + i * 0.1f, 0, 0});
            rt.Tick();
            if (i == 50) {
                EXPECT_EQ(rt.Service<PhysicsWorld>().pairCount(), c.reports);
            }
        }
        for (Recorder* r : {zoneRec, shotRec}) {
            EXPECT_EQ(r->triggerEnters, c.reports);
            EXPECT_EQ(r->triggerExits, c.reports);
        }
    }
}

// A ball dropped on a floor rests on it, or falls through when the floor excludes it.
TEST(PhysicsPairFilterTest, ExcludedContactIsNeitherReportedNorResolved) {
    for (bool excluded : {false, true}) {
        SCOPED_TRACE(excluded);
        Runtime rt(OneStepPerFrame());
        auto* floor = Shape("floor", kGround, {0, -0.5f, 0}, 1, false);
        floor->GetComponent<BoxCollider>()->SetSize({10, 1, 10});
        if (excluded) floor->GetComponent<BoxCollider>()->SetExcludeLayers(Layers::MaskOf(kShot));
        auto* ball = new GameObject("ball");
        ball->SetLayer(kShot);
        ball->transform().SetPosition({0, 1, 0});
        ball->AddComponent<SphereCollider>()->SetRadius(0.5f);
        ball->AddComponent<Rigidbody>();
        auto* rec = ball->AddComponent<Recorder>();
        rt.RunFrames(60);
        EXPECT_EQ(rec->enters, excluded ? 0 : 1);
        EXPECT_EQ(rec->exits, 0);
        if (excluded) {
            EXPECT_LT(ball->transform().position().y, -1.0f);
        } else {
            EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f);
        }
    }
}

// A body of shapes on two layers is dropped only when every one of them is excluded.
TEST(PhysicsPairFilterTest, BodyOfSeveralShapesIsDroppedOnlyWhenAllItsLayersAre) {
    struct Case {
        const char* name;
        unsigned zoneExcludes;
        int reports;
    } cases[] = {
        {"one of its layers", Layers::MaskOf(kEnemy), 1},
        {"both of its layers", Layers::MaskOf(kEnemy) | Layers::MaskOf(kShot), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime rt(OneStepPerFrame());
        auto* zone = Shape("zone", kGround, {0, 0, 0}, 3, true);
        zone->GetComponent<BoxCollider>()->SetExcludeLayers(c.zoneExcludes);
        auto* zoneRec = zone->AddComponent<Recorder>();
        auto* body = TwoPartBody(kEnemy, kShot, {0, 0, 0});
        auto* bodyRec = body->AddComponent<Recorder>();
        rt.RunFrames(3);
        EXPECT_EQ(zoneRec->triggerEnters, c.reports);
        EXPECT_EQ(bodyRec->triggerEnters, c.reports);
    }
}

// A shot resting in a zone: a change of the zone's mask or of the shot's layer ends the
// pair or lets it begin again; a change that leaves the pair allowed reports nothing.
TEST(PhysicsPairFilterTest, ChangesOfMaskOrLayerTakeEffectAtTheNextStep) {
    Runtime rt(OneStepPerFrame());
    auto* zone = Shape("zone", kGround, {0, 0, 0}, 2, true);
    auto* zoneShape = zone->GetComponent<BoxCollider>();
    auto* zoneRec = zone->AddComponent<Recorder>();
    auto* shot = Shape("shot", kShot, {0, 0, 0}, 0.5f, false);
    shot->AddComponent<Rigidbody>()->SetIsKinematic(true);
    rt.RunFrames(3);
    ASSERT_EQ(zoneRec->triggerEnters, 1);
    struct Change {
        const char* name;
        std::function<void()> apply;
        int enters, exits;  // totals after it
    } changes[] = {
        {"exclude another layer", [&] { zoneShape->SetExcludeLayers(Layers::MaskOf(kEnemy)); }, 1, 0},
        {"exclude the shot", [&] { zoneShape->SetExcludeLayers(Layers::MaskOf(kEnemy) | Layers::MaskOf(kShot)); }, 1, 1},
        {"clear the mask", [&] { zoneShape->SetExcludeLayers(0); }, 2, 1},
        {"exclude the shot's layer", [&] { zoneShape->SetExcludeLayers(Layers::MaskOf(kShot)); }, 2, 2},
        {"move the shot to another layer", [&] { shot->SetLayer(kEnemy); }, 3, 2},
        {"and back", [&] { shot->SetLayer(kShot); }, 3, 3},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        c.apply();
        rt.RunFrames(5);
        EXPECT_EQ(zoneRec->triggerEnters, c.enters);
        EXPECT_EQ(zoneRec->triggerExits, c.exits);
    }
}

TEST(PhysicsPairFilterTest, TemplatesSetTheMask) {
    physics::RegisterComponents();
    Runtime rt(OneStepPerFrame());
    TemplateRef t = Template::Parse("Zone.json", Json::parse(R"({"name": "Zone", "components": [
        {"type": "SphereCollider", "isTrigger": true, "excludeLayers": 5120}]})"));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->errorCount(), 0);
    GameObject* g = t->Instantiate();
    ASSERT_TRUE(g);
    EXPECT_EQ(g->GetComponent<SphereCollider>()->excludeLayers(), Layers::MaskOf(kGround) | Layers::MaskOf(Layers::Prop));
}
