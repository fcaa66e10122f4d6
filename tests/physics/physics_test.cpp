// Physics: force modes, explosions, reports, queries, body modes, bad shapes, templates.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"

using namespace engine;

namespace {

// One physics step per frame keeps step counts obvious.
RuntimeOptions OneStepPerFrame() {
    RuntimeOptions o;
    // Frame time and step time are the same 0.02 s, so the tests can count frames as steps:
    // RunFrames(10) is ten steps, or 0.2 s of simulated time.
    o.frameDelta = 0.02;
    return o;
}

// The body is dynamic unless the caller asks for a kinematic one. No test deletes the object by
// hand; where it has to go early they use Destroy or DestroyImmediate.
GameObject* Ball(const char* name, Vector3 at, float radius = 0.5f, bool kinematic = false) {
    auto* g = new GameObject(name);
    g->transform().SetPosition(at);
    g->AddComponent<SphereCollider>()->SetRadius(radius);
    auto* rb = g->AddComponent<Rigidbody>();
    rb->SetIsKinematic(kinematic);
    return g;
}

// Static because it gets no Rigidbody. The size is the full edge length, so the usual floor, one
// unit high at y = -0.5, has its top at y = 0, and resting heights in the tests are measured from
// there.
GameObject* StaticBox(const char* name, Vector3 at, Vector3 size, bool trigger = false) {
    auto* g = new GameObject(name);
    g->transform().SetPosition(at);
    auto* b = g->AddComponent<BoxCollider>();
    b->SetSize(size);
    b->SetIsTrigger(trigger);
    return g;
}

// Counts every report it receives.
struct Recorder : Component {
    int enters = 0, exits = 0, triggerEnters = 0, triggerExits = 0;
    // The reports are copied so that normals, contact points and velocities can be checked after
    // the step that delivered them.
    std::vector<Collision> collisions;
    // Names are stored instead of pointers, so the record can be read even when the other shape
    // has been destroyed since.
    std::vector<std::string> triggerOthers;
    void OnCollisionEnter(const Collision& c) override { ++enters; collisions.push_back(c); }
    void OnCollisionExit(const Collision&) override { ++exits; }
    void OnTriggerEnter(Collider& other) override { ++triggerEnters; triggerOthers.push_back(other.name()); }
    void OnTriggerExit(Collider&) override { ++triggerExits; }
};

// A body two units up whose only shape is a child box half a unit below its origin.
GameObject* BodyOnAFoot() {
    // The unit box hangs from 0 to 1 below the origin, so it starts with its underside at y = 1,
    // falls one unit to a floor at 0 and leaves the origin at y = 1. The Rigidbody is added before
    // the child shape exists, so the shape has to find the body when it is added.
    auto* body = new GameObject("body");
    body->transform().SetPosition({0, 2, 0});
    body->AddComponent<Rigidbody>();
    auto* foot = new GameObject("foot", &body->transform());
    foot->transform().SetLocalPosition({0, -0.5f, 0});
    foot->AddComponent<BoxCollider>();
    return body;
}

}  // namespace

// ---------------------------------------------------------------- forces

struct ForceCase {
    ForceMode mode;
    float expectedSpeed;  // F = 10 along x on a 2 kg body, one 0.02 s step
};

class ForceModeTest : public ::testing::TestWithParam<ForceCase> {};

// Runs once for each force mode. The first step has to give the expected speed and the second must
// not change it, which separates a force that is used up from one that goes on acting.
TEST_P(ForceModeTest, VelocityAfterOneStep) {
    Runtime rt(OneStepPerFrame());
    auto* g = Ball("body", {0, 10, 0});
    auto* rb = g->GetComponent<Rigidbody>();
    // With a mass of 1, Force would give the same speed as Acceleration, and Impulse the same as
    // VelocityChange; 2 kg tells all four modes apart.
    rb->SetMass(2);
    rb->SetUseGravity(false);
    rb->AddForce({10, 0, 0}, GetParam().mode);
    rt.Tick();
    EXPECT_EQ(rt.Service<PhysicsWorld>().stepCount(), 1);
    EXPECT_NEAR(rb->velocity().x, GetParam().expectedSpeed, 1e-4f);
    EXPECT_NEAR(rb->velocity().y, 0, 1e-6f);
    // Continuous modes act for one step only.
    rt.Tick();
    EXPECT_NEAR(rb->velocity().x, GetParam().expectedSpeed, 1e-4f);
    // The position moves with the speed reached in the same step, so two steps count in full: 0.04
    // s, or 0.4 units at a speed of 10. If the first step still moved with the old speed, the body
    // would have covered only half of that.
    EXPECT_NEAR(g->transform().position().x, GetParam().expectedSpeed * 0.04f, 1e-3f);
}

// Force gives 10 / 2 * 0.02 = 0.1 and Acceleration 10 * 0.02 = 0.2. The two instant modes leave
// out the step time: Impulse gives 10 / 2 = 5 and VelocityChange the plain 10.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTest,
                         ::testing::Values(ForceCase{ForceMode::Force, 0.1f}, ForceCase{ForceMode::Acceleration, 0.2f},
                                           ForceCase{ForceMode::Impulse, 5.0f}, ForceCase{ForceMode::VelocityChange, 10.0f}));

// Each round changes the scale first and adds the force second, both before the step, so the force
// is already waiting when the step deals with the new scale.
TEST(PhysicsTest, ABodyRescaledBeforeAStepKeepsTheForceAddedForIt) {
    Runtime rt(OneStepPerFrame());
    auto* g = Ball("body", {0, 10, 0});
    auto* rb = g->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    for (int i = 1; i <= 5; ++i) {
        // A growing body is rebuilt for its new scale; the push given meanwhile stays.
        g->transform().SetLocalScale(Vector3::one() * (1.0f + 0.1f * i));
        rb->AddForce({10, 0, 0}, ForceMode::Force);
        rt.Tick();
    }
    // Five pushes of 10 over 0.02 s add up to a speed of 1.0 on a body of default mass 1. A push
    // lost in one rebuild would show as 0.2 less, far outside the tolerance.
    EXPECT_NEAR(rb->velocity().x, 5 * 10 * 0.02f, 1e-3f);
}

TEST(PhysicsTest, GravityPullsDynamicBodiesAndCanChange) {
    Runtime rt(OneStepPerFrame());
    auto* rb = Ball("body", {0, 10, 0})->GetComponent<Rigidbody>();
    rt.RunFrames(10);
    // Ten steps are 0.2 s, so the expected speed is -1.962. The tolerance leaves hardly any room
    // for drag, so the default drag has to be close to none.
    EXPECT_NEAR(rb->velocity().y, -9.81f * 0.2f, 1e-3f);
    // Gravity is not set back at the end. Later tests in the same process expect 9.81 again, so a
    // new Runtime has to start with the default gravity.
    Physics::SetGravity({0, 0, 0});
    // Without gravity the body must keep the speed it had at the change, neither gaining more nor
    // being brought to rest.
    float vy = rb->velocity().y;
    rt.RunFrames(5);
    EXPECT_NEAR(rb->velocity().y, vy, 1e-4f);
}

// Frames go on while time stands still. The position is compared exactly, since with no step run
// nothing may have written to it, not even a rounded copy of the same value.
TEST(PhysicsTest, NoStepAtTimeScaleZero) {
    Runtime rt(OneStepPerFrame());
    auto* g = Ball("body", {0, 10, 0});
    rt.SetTimeScale(0);
    rt.RunFrames(20);
    EXPECT_EQ(rt.Service<PhysicsWorld>().stepCount(), 0);
    EXPECT_EQ(g->transform().position(), Vector3(0, 10, 0));
}

TEST(PhysicsTest, TorqueModesTurnTheBody) {
    Runtime rt(OneStepPerFrame());
    auto* rb = Ball("body", {0, 10, 0})->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    // Angular drag would take a part of the spin within the very step that is measured.
    // VelocityChange leaves the inertia of the ball out, so 3 goes in and 3 has to come out.
    rb->SetAngularDrag(0);
    rb->AddTorque({0, 3, 0}, ForceMode::VelocityChange);
    rt.Tick();
    EXPECT_NEAR(rb->angularVelocity().y, 3, 1e-4f);
}

// ---------------------------------------------------------------- explosion

struct ExplosionCase {
    const char* name;
    // A radius of zero turns the falloff off. The upwards value moves the centre of the explosion
    // down by that much before distance and direction are taken.
    float distance, radius, upwards;
    Vector3 expected;  // velocity change of a body at (distance, 0, 0) from the centre
};

class ExplosionTest : public ::testing::TestWithParam<ExplosionCase> {};

// Strength is the force times (1 - distance / radius) and stops at zero beyond the radius: 100 at
// distance 9 of 10 leaves 10. Body and explosion share the height 5, so without the upward
// modifier the push runs along x alone.
TEST_P(ExplosionTest, FallsOffLinearlyWithinTheRadius) {
    const ExplosionCase& c = GetParam();
    Runtime rt(OneStepPerFrame());
    auto* rb = Ball("body", {c.distance, 5, 0})->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->AddExplosionForce(100, {0, 5, 0}, c.radius, c.upwards, ForceMode::VelocityChange);
    // No tick comes before this read: a VelocityChange has to show in the velocity at once, not at
    // the next step.
    Vector3 v = rb->velocity();
    EXPECT_NEAR(v.x, c.expected.x, 1e-3f) << c.name;
    EXPECT_NEAR(v.y, c.expected.y, 1e-3f) << c.name;
    EXPECT_NEAR(v.z, c.expected.z, 1e-3f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExplosionTest,
    ::testing::Values(ExplosionCase{"centre of the radius", 5, 10, 0, {50, 0, 0}},
                      ExplosionCase{"near the edge", 9, 10, 0, {10, 0, 0}},
                      ExplosionCase{"on the edge", 10, 10, 0, {0, 0, 0}},
                      ExplosionCase{"beyond the radius", 10.5f, 10, 0, {0, 0, 0}},
                      ExplosionCase{"radius zero: full force anywhere", 40, 0, 0, {100, 0, 0}},
                      // c' = (0, 2, 0): d = 5, direction (4, 3)/5, strength 100 * (1 - 5/10).
                      ExplosionCase{"upward modifier lowers the centre", 4, 10, 3, {40, 30, 0}}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in parameter names and needs
        // them to be distinct. Spaces and colons therefore become underscores, and two case names
        // must not differ in punctuation alone.
        std::string n = info.param.name;
        // The loop variable is a reference, so the name is changed in place. The cast below
        // matters because isalnum is undefined for negative char values.
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// ---------------------------------------------------------------- reports

TEST(PhysicsReportTest, TriggerEnterAndExitOncePerPassage) {
    Runtime rt(OneStepPerFrame());
    auto* zone = StaticBox("zone", {0, 0, 0}, {2, 2, 2}, true);
    auto* zoneRec = zone->AddComponent<Recorder>();
    auto* mover = Ball("mover", {-5, 0, 0}, 0.5f, true);
    auto* moverRec = mover->AddComponent<Recorder>();
    // The ball runs from x = -5 to 4.9 in steps of 0.1. Zone half size 1 and radius 0.5 make it
    // overlap between about -1.5 and 1.5, some thirty steps, so a report repeated on every step
    // would be noticed, and the path ends well clear so that the exit is seen.
    for (int i = 0; i < 100; ++i) {
        mover->transform().SetPosition({-5 + i * 0.1f, 0, 0});
        rt.Tick();
    }
    EXPECT_EQ(zoneRec->triggerEnters, 1);
    EXPECT_EQ(zoneRec->triggerExits, 1);
    EXPECT_EQ(moverRec->triggerEnters, 1);
    EXPECT_EQ(moverRec->triggerExits, 1);
    ASSERT_EQ(zoneRec->triggerOthers.size(), 1u);
    EXPECT_EQ(zoneRec->triggerOthers[0], "mover");
    // A passage through a trigger goes to the trigger callbacks only and must not be reported as a
    // collision as well.
    EXPECT_EQ(zoneRec->enters, 0);
}

// New pairs are found by a walk of the whole tree while most moving shapes fly, by a
// search around each moved shape otherwise; a shape added just before a step is met
// either way, also across the step where the way changes.
TEST(PhysicsReportTest, ShapesAddedBetweenStepsMeetATriggerWhileManyOrFewShapesFly) {
    Runtime rt(OneStepPerFrame());
    auto* zone = StaticBox("zone", {0, 0, 0}, {4, 4, 4}, true);
    auto* zoneRec = zone->AddComponent<Recorder>();
    std::vector<GameObject*> flyers;
    // Eighty balls stand in a grid 3 apart, starting at x = 50, far from the zone. At speed 40
    // each one rises about 0.8 in a step, four times its radius, so they are the large majority of
    // moving shapes without ever touching the zone.
    for (int i = 0; i < 80; ++i) {
        GameObject* f = Ball("flyer", {50.0f + 3.0f * static_cast<float>(i % 10), 0, 3.0f * static_cast<float>(i / 10)}, 0.2f);
        f->GetComponent<Rigidbody>()->SetVelocity({0, 40, 0});
        flyers.push_back(f);
    }
    int added = 0;
    for (int frame = 0; frame < 60; ++frame) {
        // Destroying all flyers here makes the visitor the only moving shape from one step to the
        // next, which forces the change in how pairs are searched for.
        if (frame == 30) {
            for (GameObject* f : flyers) DestroyImmediate(f);
            flyers.clear();
        }
        // The visitor is created at the origin and then moved before the step, so the pair has to
        // be found from its latest place. The three places, x = -1, 0 and 1, all lie inside the
        // zone, whose half size is 2.
        GameObject* b = Ball("visitor", {0, 0, 0}, 0.3f, true);
        b->transform().SetPosition({static_cast<float>(frame % 3) - 1.0f, 0, 0});
        ++added;
        rt.Tick();
        // One visitor arrives in each frame and is gone before the next, so the count must grow by
        // exactly one each time. Checking inside the loop names the frame at which a visitor was
        // missed.
        EXPECT_EQ(zoneRec->triggerEnters, added) << "frame " << frame;
        DestroyImmediate(b);
    }
}

TEST(PhysicsReportTest, StaticTriggerIgnoresStaticShapes) {
    Runtime rt(OneStepPerFrame());
    auto* zone = StaticBox("zone", {0, 0, 0}, {2, 2, 2}, true);
    auto* rec = zone->AddComponent<Recorder>();
    // The wall reaches from x = 0 to 1, well inside the zone, so it is the lack of a Rigidbody on
    // both sides that keeps the pair from being reported, not the distance.
    StaticBox("wall", {0.5f, 0, 0}, {1, 1, 1});
    rt.RunFrames(5);
    EXPECT_EQ(rec->triggerEnters, 0);
}

TEST(PhysicsReportTest, ContactCarriesOtherShapeNormalAndRelativeVelocity) {
    Runtime rt(OneStepPerFrame());
    // Without gravity the balls meet head on, so normals and velocities lie along x alone and can
    // be compared by component.
    Physics::SetGravity({0, 0, 0});
    auto* target = Ball("target", {0, 0, 0});
    auto* targetRec = target->AddComponent<Recorder>();
    auto* bullet = Ball("bullet", {-3, 0, 0});
    auto* bulletRec = bullet->AddComponent<Recorder>();
    bullet->GetComponent<Rigidbody>()->SetVelocity({4, 0, 0});
    // The surfaces start 2 apart and close at speed 4, so they meet after 0.5 s or about 25 steps;
    // 60 frames leave time to spare.
    rt.RunFrames(60);
    ASSERT_EQ(targetRec->enters, 1);
    ASSERT_EQ(bulletRec->enters, 1);
    const Collision& seenByTarget = targetRec->collisions[0];
    EXPECT_EQ(seenByTarget.gameObject, bullet);
    EXPECT_EQ(seenByTarget.collider, bullet->GetComponent<SphereCollider>());
    EXPECT_EQ(seenByTarget.rigidbody, bullet->GetComponent<Rigidbody>());
    EXPECT_NEAR(seenByTarget.relativeVelocity.magnitude(), 4, 0.05f);
    EXPECT_NEAR(seenByTarget.relativeVelocity.x, 4, 0.05f);  // the bullet's velocity relative to the target
    ASSERT_GT(seenByTarget.contactCount(), 0);
    // Normals point from the other shape towards the receiver.
    EXPECT_NEAR(seenByTarget.GetContact(0).normal.x, 1, 1e-3f);
    EXPECT_NEAR(bulletRec->collisions[0].GetContact(0).normal.x, -1, 1e-3f);
    // The relative velocity is that of the other object minus that of the receiver. The target
    // sees 4 - 0 and the bullet 0 - 4, both as they were before the impact was resolved.
    EXPECT_NEAR(bulletRec->collisions[0].relativeVelocity.x, -4, 0.05f);
    // The bullet comes from the left and touches the target, radius 0.5 around the origin, on its
    // left side at x = -0.5.
    EXPECT_NEAR(seenByTarget.GetContact(0).point.x, -0.5f, 0.05f);
}

TEST(PhysicsReportTest, RestingContactBeginsOnceAndEndsWhenLifted) {
    Runtime rt(OneStepPerFrame());
    StaticBox("floor", {0, -0.5f, 0}, {10, 1, 10});
    auto* ball = Ball("ball", {0, 1.5f, 0});
    auto* rec = ball->AddComponent<Recorder>();
    // The fall of one unit takes about 0.45 s of these 3 s, so the ball rests for more than a
    // hundred steps, in which the contact must be neither reported again nor ended.
    rt.RunFrames(150);
    EXPECT_EQ(rec->enters, 1);
    EXPECT_EQ(rec->exits, 0);
    ASSERT_EQ(rec->collisions.size(), 1u);
    EXPECT_NEAR(rec->collisions[0].GetContact(0).normal.y, 1, 1e-3f);
    // Impact speed after falling 1 unit: sqrt(2 g h).
    EXPECT_NEAR(rec->collisions[0].relativeVelocity.magnitude(), std::sqrt(2 * 9.81f), 0.35f);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f);
    // At 8 upwards the ball is still rising after the 0.2 s that follow, so it cannot land again
    // and blur the count of exits.
    ball->GetComponent<Rigidbody>()->AddForce({0, 8, 0}, ForceMode::VelocityChange);
    rt.RunFrames(10);
    EXPECT_EQ(rec->exits, 1);
}

TEST(PhysicsReportTest, SleepingPileKeepsItsContactsUntilWokenAndParted) {
    // Two balls resting on each other and on the floor fall asleep: their contacts are
    // left as they were by the simulation, and must neither end nor begin again.
    Runtime rt(OneStepPerFrame());
    StaticBox("floor", {0, -0.5f, 0}, {10, 1, 10});
    // The balls are placed just touching, radius 0.5 at heights 0.5 and 1.5, so there is next to
    // no impact and the pile can come to rest and fall asleep.
    auto* low = Ball("low", {0, 0.5f, 0});
    auto* high = Ball("high", {0, 1.5f, 0});
    auto* lowRec = low->AddComponent<Recorder>();
    auto* highRec = high->AddComponent<Recorder>();
    rt.RunFrames(300);
    // Both must really be asleep, otherwise the counts below would say nothing about how contacts
    // of sleeping bodies are kept.
    ASSERT_TRUE(low->GetComponent<Rigidbody>()->IsSleeping());
    ASSERT_TRUE(high->GetComponent<Rigidbody>()->IsSleeping());
    EXPECT_EQ(lowRec->enters, 2);  // floor and the ball above
    EXPECT_EQ(highRec->enters, 1);
    EXPECT_EQ(lowRec->exits + highRec->exits, 0);
    // Lifting the top ball ends exactly its one contact; the low one stays on the floor.
    high->GetComponent<Rigidbody>()->AddForce({0, 8, 0}, ForceMode::VelocityChange);
    rt.RunFrames(10);
    EXPECT_EQ(highRec->exits, 1);
    EXPECT_EQ(lowRec->exits, 1);
    // The floor contact of the low ball has to survive its neighbour being woken and leaving; a
    // contact that was dropped and found again would make this 3.
    EXPECT_EQ(lowRec->enters, 2);
}

TEST(PhysicsBodyTest, StaticShapeFollowsAMoveOfItsParent) {
    // Only the parent moves: the shape below it must still be moved in the simulation.
    Runtime rt(OneStepPerFrame());
    auto* holder = new GameObject("holder");
    auto* floor = new GameObject("floor", &holder->transform());
    floor->transform().SetLocalPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({4, 1, 4});
    auto* ball = Ball("ball", {0, 0.6f, 0});
    rt.RunFrames(60);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f);
    // The floor is 4 wide, so moving its parent by 20 leaves nothing under the ball. If the
    // simulation kept the old place, the ball would stay at 0.5 and the last check would fail.
    holder->transform().SetPosition({20, 0, 0});
    rt.RunFrames(30);
    EXPECT_LT(ball->transform().position().y, 0.0f);
}

TEST(PhysicsReportTest, ChildShapeReportsReachTheBodyObject) {
    Runtime rt(OneStepPerFrame());
    StaticBox("floor", {0, -0.5f, 0}, {10, 1, 10});
    auto* body = BodyOnAFoot();
    auto* bodyRec = body->AddComponent<Recorder>();
    auto* foot = &body->transform().GetChild(0)->gameObject();
    auto* footShape = foot->GetComponent<BoxCollider>();
    auto* footRec = foot->AddComponent<Recorder>();
    // The shape sits on a child object and has no Rigidbody of its own, so it has to be attached
    // to the body of its parent.
    EXPECT_EQ(footShape->attachedRigidbody(), body->GetComponent<Rigidbody>());
    rt.RunFrames(100);
    // One contact gives one report to the object of the body and one to the object of the shape,
    // not two to either.
    EXPECT_EQ(bodyRec->enters, 1);
    EXPECT_EQ(footRec->enters, 1);
    // The child box rests on the floor: the body's origin sits half a unit above it.
    EXPECT_NEAR(body->transform().position().y, 1.0f, 0.05f);
}

TEST(PhysicsReportTest, ShapeLeavingTheSimulationEndsItsPairsSilently) {
    Runtime rt(OneStepPerFrame());
    auto* zone = StaticBox("zone", {0, 0, 0}, {2, 2, 2}, true);
    auto* rec = zone->AddComponent<Recorder>();
    auto* ball = Ball("ball", {0, 0, 0}, 0.5f, true);
    rt.RunFrames(2);
    EXPECT_EQ(rec->triggerEnters, 1);
    // Switching a shape off removes its pair without an exit. Code that counts what is inside a
    // zone from enters and exits therefore has to deal with shapes that are disabled or destroyed
    // in there.
    ball->GetComponent<SphereCollider>()->SetEnabled(false);
    rt.RunFrames(2);
    EXPECT_EQ(rec->triggerExits, 0);
    ball->GetComponent<SphereCollider>()->SetEnabled(true);
    rt.RunFrames(2);
    // The pair was really forgotten, not just paused: the shape counts as new when it comes back,
    // so the same overlap is reported a second time.
    EXPECT_EQ(rec->triggerEnters, 2);
    Destroy(ball);
    rt.RunFrames(3);
    EXPECT_EQ(rec->triggerExits, 0);
}

// A pile whose balls, trigger zones and ground shapes go in every order leaves no pair
// behind: the pair cache drops a proxy's pairs from what it knows of that proxy.
TEST(PhysicsReportTest, ShapesLeavingAPileTakeAllTheirPairsWithThem) {
    Runtime rt(OneStepPerFrame());
    std::vector<GameObject*> shapes;
    shapes.push_back(StaticBox("ground", {0, -0.5f, 0}, {12, 1, 12}));
    // The zones stand 1.2 apart and are 1.5 wide, so neighbours overlap by 0.3 and one ball can
    // belong to several zones at once.
    for (int i = 0; i < 6; ++i) shapes.push_back(StaticBox("zone", {-3.0f + i * 1.2f, 1, 0}, {1.5f, 3, 1.5f}, true));
    for (int i = 0; i < 60; ++i) shapes.push_back(Ball("ball", {-3.0f + (i % 8) * 0.8f, 0.6f + (i / 8) * 0.9f, (i % 3) * 0.3f}, 0.45f));
    rt.RunFrames(40);
    PhysicsWorld& world = rt.Service<PhysicsWorld>();
    EXPECT_GT(world.pairCount(), 60);
    // Every third shape, then the rest, the ground first among them.
    for (size_t i = 0; i < shapes.size(); i += 3) Destroy(shapes[i]);
    // The ground is shape 0 and went with the first group, so what is left now falls. Ten frames
    // are only 0.2 s, too short for the remaining balls and zones to part, hence pairs must still
    // exist.
    rt.RunFrames(10);
    EXPECT_GT(world.pairCount(), 0);
    // The test on i skips the shapes destroyed in the first round; their pointers must not be used
    // again.
    for (size_t i = 0; i < shapes.size(); ++i)
        if (i % 3) Destroy(shapes[i]);
    // A single frame has to be enough to carry out the deferred destruction and empty the pair
    // cache.
    rt.RunFrames(1);
    EXPECT_EQ(world.pairCount(), 0);
}

// ---------------------------------------------------------------- queries

namespace {
// The Runtime is local, so each call builds a new world from the same steps. Names are returned
// because they stay valid after that world is gone.
std::vector<std::string> OverlapNames() {
    Runtime rt(OneStepPerFrame());
    StaticBox("far box", {4, 0, 0}, {1, 1, 1});
    Ball("near ball", {1, 0, 0}, 0.5f, true);
    StaticBox("inside box", {0, 0, 0}, {1, 1, 1});
    auto* e = StaticBox("enemy box", {0, 3, 0}, {1, 1, 1});
    e->SetLayer(Layers::Enemy);
    // Its nearest face is 8.5 from the origin, beyond the query radius of 5, so the name must not
    // appear in either list.
    StaticBox("out of reach", {9, 0, 0}, {1, 1, 1});
    StaticBox("tie a", {0, 0, -3}, {1, 1, 1});
    StaticBox("tie b", {0, 0, 3}, {1, 1, 1});
    rt.RunFrames(1);
    std::vector<std::string> names;
    for (Collider* c : Physics::OverlapSphere({0, 0, 0}, 5)) names.push_back(c->name());
    // Divides the results of the query on all layers from those of the query on the enemy layer.
    names.push_back("|");
    for (Collider* c : Physics::OverlapSphere({0, 0, 0}, 5, Layers::GetMask({"Enemy"}))) names.push_back(c->name());
    return names;
}
}  // namespace

TEST(PhysicsBodyTest, ShapesThatChangeSizeOrPlaceTakeEffectWhereTheyStand) {
    Runtime rt(OneStepPerFrame());
    StaticBox("floor", {0, -0.5f, 0}, {10, 1, 10});
    // A body resting on a child box that slides down and grows, step after step.
    auto* body = BodyOnAFoot();
    auto* bodyRec = body->AddComponent<Recorder>();
    auto* foot = &body->transform().GetChild(0)->gameObject();
    // A swelling trigger ball around a resting box.
    auto* zone = new GameObject("zone");
    zone->transform().SetPosition({4, 0.5f, 0});
    auto* zoneShape = zone->AddComponent<SphereCollider>();
    zoneShape->SetIsTrigger(true);
    zoneShape->SetRadius(0.2f);
    auto* zoneRec = zone->AddComponent<Recorder>();
    auto* crate = StaticBox("crate", {4, 0.5f, 1.5f}, {1, 1, 1});
    // The zone has no body and a static trigger ignores static shapes, so the crate needs a
    // Rigidbody to be reported at all.
    crate->AddComponent<Rigidbody>()->SetIsKinematic(true);
    rt.RunFrames(100);
    ASSERT_EQ(bodyRec->enters, 1);
    EXPECT_EQ(zoneRec->triggerEnters, 0);
    // Scale and place are worked out from i instead of being added up, so after 50 rounds the foot
    // stands at exactly -1.0 with scale 1.5.
    for (int i = 1; i <= 50; ++i) {
        foot->transform().SetLocalPosition({0, -0.5f - 0.01f * i, 0});
        foot->transform().SetLocalScale(Vector3::one() * (1 + 0.01f * i));
        // The radius is 0.2 * (1 + 0.2 * i) and the near face of the crate is 1.0 away, so they
        // meet at about i = 20. By the end the radius is 2.2, and thirty rounds of further growth
        // must not report the crate again.
        zone->transform().SetLocalScale(Vector3::one() * (1 + 0.2f * i));
        rt.Tick();
    }
    rt.RunFrames(30);
    // Foot 1.0 below the origin and 1.5 tall: the origin rests 1.75 above the floor.
    EXPECT_NEAR(body->transform().position().y, 1.75f, 0.05f);
    EXPECT_EQ(zoneRec->triggerEnters, 1) << "the swollen ball reaches the crate once";
    EXPECT_EQ(zoneRec->triggerExits, 0);
    // The probe sits on the near face of the crate, 1.0 from the centre of the zone. The radius of
    // 0.2 from the start would not reach it, so the second hit can only come from the grown shape.
    EXPECT_EQ(Physics::OverlapSphere({4, 0.5f, 1.0f}, 0.01f).size(), 2u) << "the query sees the new size";
}

// A body on two child shapes of one kind, both swelling by half their size step after
// step while it rests: it ends as high as the grown shapes hold it, a ray meets their new
// tops, and its contacts with the floor go on throughout.
struct SwellingCompoundCase {
    const char* name;
    Collider::Kind kind;
    int axis;          // capsules
    float height;      // capsules
    // The feet are at the height of the origin, so this is half the height of a grown shape: 0.5 *
    // 1.5 = 0.75 for a sphere, box or lying capsule, and 1 * 1.5 = 1.5 for an upright capsule of
    // height 2.
    float restHeight;  // of the body's origin once grown by 1.5
};

class SwellingCompoundTest : public ::testing::TestWithParam<SwellingCompoundCase> {};

TEST_P(SwellingCompoundTest, RestsOnTheGrownShapes) {
    const SwellingCompoundCase& c = GetParam();
    Runtime rt(OneStepPerFrame());
    StaticBox("floor", {0, -0.5f, 0}, {10, 1, 10});
    auto* body = new GameObject("body");
    // Dividing by 1.5 gives the resting height before the growth; the extra 0.01 lets the body
    // start just above the floor instead of inside it.
    body->transform().SetPosition({0, c.restHeight / 1.5f + 0.01f, 0});
    // With free rotation the body could tip while its feet grow, and its height would no longer
    // follow from the size of the shapes alone.
    body->AddComponent<Rigidbody>()->SetConstraints(RigidbodyConstraints::FreezeRotation);
    auto* rec = body->AddComponent<Recorder>();
    std::vector<Transform*> feet;
    for (float x : {-1.0f, 1.0f}) {
        auto* foot = new GameObject("foot", &body->transform());
        foot->transform().SetLocalPosition({x, 0, 0});
        if (c.kind == Collider::Kind::Sphere) foot->AddComponent<SphereCollider>();
        if (c.kind == Collider::Kind::Box) foot->AddComponent<BoxCollider>();
        if (c.kind == Collider::Kind::Capsule) {
            auto* capsule = foot->AddComponent<CapsuleCollider>();
            capsule->SetDirection(c.axis);
            capsule->SetHeight(c.height);
        }
        feet.push_back(&foot->transform());
    }
    rt.RunFrames(50);
    // The count is taken before the growth so that the end of the test can show that no contact
    // was begun or ended by it.
    const int enters = rec->enters;
    ASSERT_EQ(enters, 2) << "both feet on the floor";
    for (int i = 1; i <= 50; ++i) {
        for (Transform* f : feet) f->SetLocalScale(Vector3::one() * (1 + 0.01f * i));
        rt.Tick();
    }
    rt.RunFrames(50);
    EXPECT_NEAR(body->transform().position().y, c.restHeight, 0.03f);
    RaycastHit hit;
    // The ray goes down through the foot at x = 1. That foot has its centre at the resting height,
    // so its top is at twice that: 1.5, or 3 for the upright capsule.
    ASSERT_TRUE(Physics::Raycast({1, 5, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 2 * c.restHeight, 0.05f);
    EXPECT_EQ(rec->enters, enters);
    EXPECT_EQ(rec->exits, 0);
}

// The round capsule has a height equal to twice its radius, which leaves no straight part: it has
// to behave as a sphere. The axis and height given for spheres and boxes are not used.
INSTANTIATE_TEST_SUITE_P(Kinds, SwellingCompoundTest,
                         ::testing::Values(SwellingCompoundCase{"Sphere", Collider::Kind::Sphere, 1, 0, 0.75f},
                                           SwellingCompoundCase{"Box", Collider::Kind::Box, 1, 0, 0.75f},
                                           SwellingCompoundCase{"UprightCapsule", Collider::Kind::Capsule, 1, 2, 1.5f},
                                           SwellingCompoundCase{"LyingCapsule", Collider::Kind::Capsule, 0, 2, 0.75f},
                                           SwellingCompoundCase{"RoundCapsule", Collider::Kind::Capsule, 1, 1, 0.75f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsQueryTest, OverlapSphereNearestFirstStableAcrossRuns) {
    std::vector<std::string> first = OverlapNames();
    // The enemy box and both ties are equally far from the origin and come out in the order in
    // which they were created. The inside box leads because it contains the centre of the query.
    std::vector<std::string> expected{"inside box", "near ball", "enemy box", "tie a", "tie b", "far box", "|", "enemy box"};
    EXPECT_EQ(first, expected);
    EXPECT_EQ(OverlapNames(), first);
}

TEST(PhysicsQueryTest, OverlapSeesNewShapesBeforeTheNextStep) {
    Runtime rt(OneStepPerFrame());
    auto* zone = StaticBox("trigger", {0, 0, 0}, {1, 1, 1}, true);
    // No frame has run yet, so the query itself has to take in shapes that were just added. It
    // also shows that triggers are found by default, and the next line that Ignore leaves them
    // out.
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1).size(), 1u);
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 1, Physics::AllLayers, QueryTriggerInteraction::Ignore).empty());
    zone->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 1).empty());
}

TEST(PhysicsQueryTest, RaycastHitsFirstShapeAndHonoursMaskAndDistance) {
    Runtime rt(OneStepPerFrame());
    auto* wall = StaticBox("wall", {0, 0, 10}, {4, 4, 1});
    auto* enemy = Ball("enemy", {0, 0, 5}, 0.5f, true);
    enemy->SetLayer(Layers::Enemy);
    rt.RunFrames(1);
    RaycastHit hit;
    // The direction has length 2 while the distance below is 4.5, so the ray has to normalise it;
    // otherwise distances would come out in units of the given vector.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit));
    EXPECT_EQ(hit.collider, enemy->GetComponent<SphereCollider>());
    EXPECT_EQ(hit.rigidbody, enemy->GetComponent<Rigidbody>());
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-3f);

    // Taking the enemy layer out of the default mask lets the ray pass the ball and reach the
    // wall, whose front face is at 10 - 0.5 = 9.5.
    unsigned notEnemy = Physics::DefaultRaycastLayers & ~Layers::MaskOf(Layers::Enemy);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, notEnemy));
    EXPECT_EQ(hit.collider, wall->GetComponent<BoxCollider>());
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);

    // The ball begins at 4.5, so a limit of 4 ends the ray in front of it. The two lines after
    // this are a ray above both shapes and a direction of zero, which has to give no hit.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 4.0f));
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, 0, 1}, hit));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit));
}

TEST(PhysicsQueryTest, SphereCastTouchesWhatTheRayMissesAndCanSkipBareShapes) {
    Runtime rt(OneStepPerFrame());
    auto* wall = StaticBox("wall", {0, 0, 3}, {4, 4, 0.2f});
    auto* enemy = Ball("enemy", {0.6f, 0, 6}, 0.5f, true);
    rt.RunFrames(1);
    RaycastHit hit;
    // The ball reaches from x = 0.1 to 1.1, so a bare ray along x = 0 passes beside it. Starting
    // at z = 4 also puts the wall behind both casts.
    EXPECT_FALSE(Physics::Raycast({0, 0, 4}, {0, 0, 1}, hit));
    ASSERT_TRUE(Physics::SphereCast({0, 0, 4}, 0.3f, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, enemy->GetComponent<SphereCollider>());
    // The centres meet 0.8 apart with 0.6 across: the ball travels 2 - sqrt(0.28).
    EXPECT_NEAR(hit.distance, 2.0f - std::sqrt(0.28f), 2e-3f);
    // The touching point lies on the line between the two centres, 0.3 of the 0.8 along it, which
    // gives x = 0.225.
    EXPECT_NEAR(hit.point.x, 0.6f * 0.3f / 0.8f, 0.02f);

    auto& world = rt.Service<PhysicsWorld>();
    ASSERT_TRUE(world.SphereCast({0, 0, 0}, 0.3f, {0, 0, 1}, hit, 100, Physics::AllLayers));
    EXPECT_EQ(hit.collider, wall->GetComponent<BoxCollider>());
    // The last argument leaves out shapes without a Rigidbody, so the same cast that stopped at
    // the wall now goes through it to the ball.
    ASSERT_TRUE(world.SphereCast({0, 0, 0}, 0.3f, {0, 0, 1}, hit, 100, Physics::AllLayers, QueryTriggerInteraction::UseGlobal, true));
    EXPECT_EQ(hit.collider, enemy->GetComponent<SphereCollider>());
    // The ball would only be touched after about 5.5 units. With a limit of 4.5 the result must be
    // no hit, and the wall that was left out must not step in as a substitute.
    EXPECT_FALSE(world.SphereCast({0, 0, 0}, 0.3f, {0, 0, 1}, hit, 4.5f, Physics::AllLayers, QueryTriggerInteraction::UseGlobal, true));
    // A ray on this path would meet the wall, so the miss comes from the radius: a sphere of size
    // zero is refused, not treated as a ray.
    EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0, {0, 0, 1}, hit));
}

// Shapes of their own (a trigger riding a kinematic body, a static shape on a child)
// stand at their centre on a parent that moves, turns and grows, also once the centre
// changes: the query finds each there after the step, and no longer where it was.
TEST(PhysicsQueryTest, OwnShapesFollowTheirParentAtTheirCentre) {
    Runtime rt(OneStepPerFrame());
    auto* carrier = new GameObject("carrier");
    carrier->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* sensor = (new GameObject("sensor", &carrier->transform()))->AddComponent<SphereCollider>();
    sensor->SetIsTrigger(true);
    sensor->SetRadius(0.25f);
    sensor->SetCenter({0, 0, 2});
    auto* post = new GameObject("post");
    auto* tip = (new GameObject("tip", &post->transform()))->AddComponent<BoxCollider>();
    tip->SetSize({0.5f, 0.5f, 0.5f});
    tip->SetCenter({0, 3, 0});
    // Looks for one particular shape, not just any, with a probe of 0.05. The shapes are small,
    // about 0.25 from centre to surface, so standing one unit off already counts as missing.
    auto at = [](Vector3 p, const Collider* c) {
        for (Collider* x : Physics::OverlapSphere(p, 0.05f, Physics::AllLayers, QueryTriggerInteraction::Collide))
            if (x == c) return true;
        return false;
    };
    // The place seen is the parent's position plus its rotation applied to scale times centre. A
    // quarter turn about y takes +z to +x, so the centre (0, 0, 2) is found at 20 + 2 = 22 on x,
    // and with scale 2 at 30 + 4 = 34.
    struct Case {
        Vector3 carrierAt, postAt, carrierScale;
        float carrierTurn;
        Vector3 sensorCentre, tipCentre;
        Vector3 sensorSeen, tipSeen;
    };
    const Case cases[] = {
        {{10, 0, 0}, {0, 0, 10}, {1, 1, 1}, 0, {0, 0, 2}, {0, 3, 0}, {10, 0, 2}, {0, 3, 10}},
        {{20, 0, 0}, {0, 0, 20}, {1, 1, 1}, 90, {0, 0, 2}, {0, 3, 0}, {22, 0, 0}, {0, 3, 20}},
        {{30, 0, 0}, {0, 0, 30}, {2, 2, 2}, 90, {0, 0, 2}, {0, 3, 0}, {34, 0, 0}, {0, 3, 30}},
        {{40, 0, 0}, {0, 0, 40}, {2, 2, 2}, 0, {0, 1, 0}, {1, 0, 0}, {40, 2, 0}, {1, 0, 40}},
        {{40, 0, 0}, {0, 0, 40}, {1, 1, 1}, 0, {0, 1, 0}, {1, 0, 0}, {40, 1, 0}, {1, 0, 40}},
    };
    Vector3 sensorBefore{}, tipBefore{};
    for (const Case& c : cases) {
        carrier->transform().SetPosition(c.carrierAt);
        carrier->transform().SetRotation(Quaternion::Euler(0, c.carrierTurn, 0));
        carrier->transform().SetLocalScale(c.carrierScale);
        post->transform().SetPosition(c.postAt);
        // A centre set anew rebuilds the shape: only the changed ones are set.
        if (!(sensor->center() == c.sensorCentre)) sensor->SetCenter(c.sensorCentre);
        if (!(tip->center() == c.tipCentre)) tip->SetCenter(c.tipCentre);
        rt.RunFrames(1);
        EXPECT_TRUE(at(c.sensorSeen, sensor)) << "sensor at " << c.sensorSeen.x << "," << c.sensorSeen.y << "," << c.sensorSeen.z;
        EXPECT_TRUE(at(c.tipSeen, tip)) << "tip at " << c.tipSeen.x << "," << c.tipSeen.y << "," << c.tipSeen.z;
        // The old place is checked only when it differs from the new one: in the last case only
        // the carrier shrinks, and the tip rightly stays where it was. In the first round the old
        // place is the origin, where neither shape stands.
        if (!(sensorBefore == c.sensorSeen)) {
            EXPECT_FALSE(at(sensorBefore, sensor));
        }
        if (!(tipBefore == c.tipSeen)) {
            EXPECT_FALSE(at(tipBefore, tip));
        }
        sensorBefore = c.sensorSeen;
        tipBefore = c.tipSeen;
    }
}

TEST(PhysicsQueryTest, RaycastNamesTheChildShapeOfACompoundBody) {
    Runtime rt(OneStepPerFrame());
    auto* body = new GameObject("body");
    body->transform().SetPosition({0, 0, 5});
    auto* rb = body->AddComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    body->AddComponent<SphereCollider>();
    auto* arm = new GameObject("arm", &body->transform());
    arm->transform().SetLocalPosition({3, 0, 0});
    auto* armShape = arm->AddComponent<BoxCollider>();
    rt.RunFrames(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({3, 0, 0}, {0, 0, 1}, hit));
    // The hit names the child shape that was struck, while its rigidbody is the one on the parent.
    // Taking the collider from the body's own object would give the sphere instead.
    EXPECT_EQ(hit.collider, armShape);
    EXPECT_EQ(hit.rigidbody, rb);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, body->GetComponent<SphereCollider>());
}

TEST(PhysicsQueryTest, ClosestPointOnEachShape) {
    Runtime rt(OneStepPerFrame());
    auto* g = new GameObject("shapes");
    g->transform().SetPosition({10, 0, 0});
    g->transform().SetLocalScale({2, 2, 2});
    auto* s = g->AddComponent<SphereCollider>();
    auto* b = g->AddComponent<BoxCollider>();
    b->SetCenter({0, 1, 0});
    auto* c = g->AddComponent<CapsuleCollider>();
    c->SetDirection(0);
    auto* m = g->AddComponent<MeshCollider>();
    // Scaled by 2 around x = 10, the triangle has corners at (8, 0, -2), (12, 0, -2) and (10, 0,
    // 2). The point tested below lies above its inside and so drops straight down to y = 0.
    m->SetMesh({{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}}, {0, 1, 2});
    auto near = [](Vector3 a, Vector3 e) { return (a - e).magnitude() < 1e-4f; };
    EXPECT_TRUE(near(s->ClosestPoint({20, 0, 0}), {11, 0, 0}));            // radius 0.5 x 2
    EXPECT_TRUE(near(s->ClosestPoint({10.2f, 0, 0}), {10.2f, 0, 0}));      // inside: the point itself
    EXPECT_TRUE(near(b->ClosestPoint({10, 10, 0}), {10, 3, 0}));           // centre (0,1,0) x 2, half size 1
    EXPECT_TRUE(near(c->ClosestPoint({20, 0, 0}), {12, 0, 0}));            // height 2 x 2 along X
    // The straight core of the capsule runs from x = 9 to 11, and 10.5 lies within it. The nearest
    // point is therefore straight below on the side, at the scaled radius of 1, and not on a round
    // end.
    EXPECT_TRUE(near(c->ClosestPoint({10.5f, 5, 0}), {10.5f, 1, 0}));
    EXPECT_TRUE(near(m->ClosestPoint({10, 5, 0}), {10, 0, 0}));
}

// ---------------------------------------------------------------- body modes

TEST(PhysicsBodyTest, KinematicFollowsItsObjectAndDynamicFalls) {
    Runtime rt(OneStepPerFrame());
    auto* g = Ball("body", {0, 10, 0}, 0.5f, true);
    auto* rb = g->GetComponent<Rigidbody>();
    rt.RunFrames(10);
    // Compared exactly: the simulation must not write a rounded position back to an object that
    // drives its own body.
    EXPECT_EQ(g->transform().position(), Vector3(0, 10, 0));
    g->transform().SetPosition({2, 10, 0});
    rt.RunFrames(1);
    EXPECT_NEAR(rb->position().x, 2, 1e-5f);
    rb->AddForce({0, 100, 0}, ForceMode::VelocityChange);  // ignored while kinematic
    EXPECT_EQ(rb->velocity(), Vector3(0, 0, 0));

    rb->SetIsKinematic(false);
    rt.RunFrames(10);
    // Ten steps of free fall are at least half g t squared, about 0.196; the factor 0.9 asks for
    // just under that and still fails if the body was slow to become dynamic.
    EXPECT_LT(g->transform().position().y, 10 - 0.5f * 9.81f * 0.2f * 0.2f * 0.9f);
    EXPECT_NEAR(rb->velocity().y, -9.81f * 0.2f, 1e-3f);

    rb->SetIsKinematic(true);
    Vector3 held = g->transform().position();
    rt.RunFrames(10);
    EXPECT_EQ(g->transform().position(), held);
    rb->SetIsKinematic(false);
    rt.RunFrames(1);
    // The body had a speed of about -1.96 when it was made kinematic. One step after its release
    // it has just -0.196, so the old speed must have been dropped.
    EXPECT_NEAR(rb->velocity().y, -9.81f * 0.02f, 1e-4f);  // starts again from rest
}

TEST(PhysicsBodyTest, KinematicBodyPushesDynamicOne) {
    Runtime rt(OneStepPerFrame());
    Physics::SetGravity({0, 0, 0});
    auto* pusher = Ball("pusher", {-2, 0, 0}, 0.5f, true);
    auto* ball = Ball("ball", {0, 0, 0});
    // The pusher moves 0.1 per step up to x = 1.9 and touches the ball at about x = -1. Small
    // steps make it push the ball ahead instead of jumping to its far side.
    for (int i = 0; i < 40; ++i) {
        pusher->transform().SetPosition({-2 + i * 0.1f, 0, 0});
        rt.Tick();
    }
    EXPECT_GT(ball->transform().position().x, 1.0f);
}

// Kinematic bodies and static shapes keep their bounds while they stay put; after resting
// for many steps a move still takes them to their new place at the next step.
TEST(PhysicsBodyTest, ShapesThatRestedAWhileMeetWhatIsWhereTheyMove) {
    Runtime rt(OneStepPerFrame());
    StaticBox("floor", {0, -0.5f, 0}, {20, 1, 20});
    auto* ball = Ball("ball", {0, 0.5f, 0});
    auto* zone = StaticBox("zone", {8, 1, 0}, {2, 2, 2}, true);
    auto* zoneRec = zone->AddComponent<Recorder>();
    auto* pusher = Ball("pusher", {-8, 0.5f, 0}, 0.5f, true);
    rt.RunFrames(60);
    // Shows that the zone touches neither the pusher nor the ball from its first place, and that
    // the static floor is not reported, so the next enter can only come from the move.
    ASSERT_EQ(zoneRec->triggerEnters, 0);
    const Vector3 rest = ball->transform().position();

    zone->transform().SetPosition({0, 1, 0});
    rt.Tick();
    EXPECT_EQ(zoneRec->triggerEnters, 1);
    RaycastHit hit;
    // Collide makes the ray count triggers. The top of the zone at y = 2 lies above the ball, so
    // the ray must meet the zone first if it really stands there.
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, 10, Layers::AllMask, QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider, zone->GetComponent<BoxCollider>());
    zone->transform().SetPosition({0, 1, 8});
    rt.Tick();
    EXPECT_EQ(zoneRec->triggerExits, 1);

    // This jump stops 0.2 short of touching the ball. Only the ten small steps that follow close
    // the gap and push, ending with the pusher at x = -0.2.
    pusher->transform().SetPosition({-1.2f, 0.5f, 0});
    rt.Tick();
    for (int i = 0; i < 10; ++i) {
        pusher->transform().SetPosition({-1.2f + 0.1f * static_cast<float>(i + 1), 0.5f, 0});
        rt.Tick();
    }
    EXPECT_GT(ball->transform().position().x, rest.x + 0.5f);
}

TEST(PhysicsBodyTest, TeleportedDynamicBodyGoesOnFromItsNewPlace) {
    Runtime rt(OneStepPerFrame());
    auto* g = Ball("body", {0, 10, 0});
    rt.RunFrames(5);
    g->transform().SetPosition({50, 20, 0});
    rt.RunFrames(1);
    EXPECT_NEAR(g->transform().position().x, 50, 1e-4f);
    EXPECT_LT(g->transform().position().y, 20);
    // The fall goes on with the speed it had: about 1.18 after this step, or 0.024 units down to
    // 19.976. A body still drawn towards its old place would be far below 19.9.
    EXPECT_GT(g->transform().position().y, 19.9f);
}

TEST(PhysicsBodyTest, AutomaticCentreOfMassFollowsTheShapes) {
    Runtime rt(OneStepPerFrame());
    auto* g = new GameObject("candle");
    g->transform().SetPosition({0, 0, 0});
    auto* cap = g->AddComponent<CapsuleCollider>();
    cap->SetCenter({0, 1, 0});
    auto* rb = g->AddComponent<Rigidbody>();
    // Read before any step, so the mass centre has to be worked out from the shapes on demand. A
    // value set by hand then replaces it.
    EXPECT_NEAR(rb->worldCenterOfMass().y, 1, 1e-5f);
    rb->SetCenterOfMass({0, 0.25f, 0});
    EXPECT_NEAR(rb->worldCenterOfMass().y, 0.25f, 1e-5f);
}

TEST(PhysicsBodyTest, TriggerSwitchStopsPushingAndStartsOverlapReports) {
    Runtime rt(OneStepPerFrame());
    StaticBox("floor", {0, -0.5f, 0}, {10, 1, 10});
    auto* bomb = Ball("bomb", {0, 0.5f, 0});
    auto* rec = bomb->AddComponent<Recorder>();
    rt.RunFrames(20);
    EXPECT_EQ(rec->enters, 1);
    // Made kinematic first, since a trigger is no longer held up by the floor and a dynamic bomb
    // would fall through it.
    bomb->GetComponent<Rigidbody>()->SetIsKinematic(true);
    bomb->GetComponent<SphereCollider>()->SetIsTrigger(true);
    auto* visitor = Ball("visitor", {0.2f, 0.5f, 0}, 0.3f, true);
    rt.RunFrames(3);
    // The kinematic trigger now overlaps both the floor it rests on and the visitor.
    EXPECT_EQ(rec->triggerOthers, (std::vector<std::string>{"floor", "visitor"}));
    EXPECT_EQ(visitor->transform().position(), Vector3(0.2f, 0.5f, 0));
}

// ---------------------------------------------------------------- bad input

TEST(PhysicsBadInputTest, DegenerateShapesAreReportedOnceAndLeftOut) {
    // Opened before the Runtime so that messages from the whole life of the world are caught.
    LogCapture log;
    Runtime rt(OneStepPerFrame());
    auto* flat = new GameObject("flat crate");
    flat->AddComponent<BoxCollider>()->SetSize({1, 0, 1});
    auto* neg = new GameObject("negative ball");
    neg->AddComponent<SphereCollider>()->SetRadius(-1);
    auto* lost = new GameObject("lost");
    // Here the place is bad and not the shape: a position that is not a number must keep the
    // capsule out of the simulation too.
    lost->transform().SetPosition({NAN, 0, 0});
    lost->AddComponent<CapsuleCollider>();
    auto* good = Ball("good", {0, 10, 0});
    rt.RunFrames(30);
    // Three bad shapes over thirty frames give three errors: each is reported when it is found
    // wrong, not again on every step.
    EXPECT_EQ(log.Count("[physics]", LogLevel::Error), 3);
    EXPECT_EQ(log.Count("\"flat crate\""), 1);
    EXPECT_EQ(log.Count("\"negative ball\""), 1);
    EXPECT_EQ(log.Count("\"lost\""), 1);
    EXPECT_FALSE(flat->GetComponent<BoxCollider>()->inSimulation());
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 2).empty());
    // The good ball has to fall as usual, which shows that the bad shapes did not disturb the step
    // itself.
    EXPECT_LT(good->transform().position().y, 9);
    // Fixed values bring the shape back.
    flat->GetComponent<BoxCollider>()->SetSize({1, 1, 1});
    // The corrected box is found without a frame in between, so the new size has to take effect by
    // the time of the query.
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 2).size(), 1u);
}

TEST(PhysicsBadInputTest, ShapeScaledToNothingWaitsSilently) {
    LogCapture log;
    Runtime rt(OneStepPerFrame());
    auto* bubble = StaticBox("bubble", {0, 0, 0}, {1, 1, 1}, true);
    // A scale of zero is handled differently from a size of zero: the shape is left out, but no
    // error is logged, so an object may shrink to nothing and grow back.
    bubble->transform().SetLocalScale({0, 0, 0});
    rt.RunFrames(2);
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 0.1f).empty());
    bubble->transform().SetLocalScale({2, 2, 2});
    rt.RunFrames(1);
    // With scale 2 the box reaches to 1.0 and holds the probe at 0.9; at its old scale it would
    // end at 0.5.
    EXPECT_EQ(Physics::OverlapSphere({0.9f, 0, 0}, 0.05f).size(), 1u);
    EXPECT_EQ(log.Count("[physics]"), 0);
}

// ---------------------------------------------------------------- templates

TEST(PhysicsTemplateTest, FieldsBindByName) {
    physics::RegisterComponents();
    Runtime rt(OneStepPerFrame());
    Json j = Json::parse(R"({
        "name": "Crate", "position": [0, 3, 0],
        "components": [
            { "type": "BoxCollider", "size": [2, 1, 2], "center": [0, 0.5, 0], "isTrigger": false },
            { "type": "Rigidbody", "mass": 4, "drag": 0.5, "useGravity": false, "isKinematic": true },
            { "type": "SphereCollider", "radius": 0.25, "isTrigger": true },
            { "type": "CapsuleCollider", "radius": 0.3, "height": 1.5, "direction": 2 }
        ] })");
    LogCapture log;
    TemplateRef t = Template::Parse("Crate.json", j);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->errorCount(), 0);
    GameObject* g = t->Instantiate();
    ASSERT_TRUE(g);
    auto* rb = g->GetComponent<Rigidbody>();
    ASSERT_TRUE(rb);
    EXPECT_FLOAT_EQ(rb->mass(), 4);
    EXPECT_FLOAT_EQ(rb->drag(), 0.5f);
    EXPECT_FALSE(rb->useGravity());
    EXPECT_TRUE(rb->isKinematic());
    EXPECT_EQ(g->GetComponent<BoxCollider>()->size(), Vector3(2, 1, 2));
    EXPECT_EQ(g->GetComponent<BoxCollider>()->center(), Vector3(0, 0.5f, 0));
    EXPECT_TRUE(g->GetComponent<SphereCollider>()->isTrigger());
    EXPECT_FLOAT_EQ(g->GetComponent<SphereCollider>()->radius(), 0.25f);
    EXPECT_EQ(g->GetComponent<CapsuleCollider>()->direction(), 2);
    rt.RunFrames(5);
    // The body was read as kinematic and without gravity, so it has to stay exactly at the
    // position given in the template.
    EXPECT_EQ(g->transform().position(), Vector3(0, 3, 0));
    EXPECT_EQ(log.Count("[physics]"), 0);
}

// ---------------------------------------------------------------- robustness

namespace {
// Destroys the other object at once when touched.
struct Crusher : Component {
    int hits = 0;
    void OnCollisionEnter(const Collision& c) override {
        ++hits;
        // The other object disappears in the middle of the delivery of reports, so whoever
        // delivers them must not go on using that object or its shapes afterwards.
        DestroyImmediate(c.gameObject);
    }
};
}  // namespace

TEST(PhysicsRobustnessTest, SameRunGivesTheSameSimulation) {
    // Each call builds its own Runtime and the same pile, in which every second ball is given a
    // spin, and returns the final positions as plain numbers.
    auto run = [] {
        Runtime rt(OneStepPerFrame());
        StaticBox("floor", {0, -0.5f, 0}, {20, 1, 20});
        std::vector<GameObject*> bodies;
        for (int i = 0; i < 30; ++i) {
            auto* g = Ball("ball", {(i % 5) * 0.7f - 1.4f, 1.0f + i * 0.6f, (i % 3) * 0.5f}, 0.3f);
            if (i % 2) g->GetComponent<Rigidbody>()->AddTorque({1, 2, 3}, ForceMode::Impulse);
            bodies.push_back(g);
        }
        rt.RunFrames(200);
        std::vector<float> state;
        for (GameObject* g : bodies) {
            Vector3 p = g->transform().position();
            state.insert(state.end(), {p.x, p.y, p.z});
        }
        return state;
    };
    // The floats are compared without tolerance. Thirty colliding balls over 200 steps magnify
    // small differences, so an order of pairs or contacts that varied between runs would show
    // here.
    EXPECT_EQ(run(), run());
}

TEST(PhysicsRobustnessTest, ReceiverMayDestroyWhatItTouches) {
    Runtime rt(OneStepPerFrame());
    auto* floor = StaticBox("floor", {0, -0.5f, 0}, {10, 1, 10});
    auto* crusher = floor->AddComponent<Crusher>();
    // The balls are 1.5 apart, so they do not touch each other, and all hang 0.1 above the floor.
    // They land together, which puts several destructions into the delivery of one step.
    for (int i = 0; i < 5; ++i) Ball("ball", {i * 1.5f - 3, 0.6f, 0});
    rt.RunFrames(30);
    EXPECT_EQ(crusher->hits, 5);
    // The query reaches 4 units, past the outermost balls at 3 on either side, so a ball that was
    // left behind in the simulation would be counted.
    EXPECT_TRUE(Physics::OverlapSphere({0, 0.5f, 0}, 4, Physics::AllLayers).size() == 1u);  // the floor only
}
