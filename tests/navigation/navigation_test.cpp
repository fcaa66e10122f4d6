// Navigation: mesh building from walkable shapes, sampling, agents walking, stopping,
// disabling and warping, bad levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

using namespace engine;

namespace {

GameObject* Box(const char* name, Transform* parent, Vector3 at, Vector3 size, Vector3 euler = {}) {
    auto* g = new GameObject(name, parent);
    g->transform().SetPosition(at);
    g->transform().SetEulerAngles(euler);
    g->AddComponent<BoxCollider>()->SetSize(size);
    return g;
}

// Platform A (top at y 0, z in [-5, 5]) and platform B (top at y 2, z in [15, 25]) joined
// by a ramp rising 2 over 10.
GameObject* TwoPlatforms(bool withRamp = true) {
    auto* level = new GameObject("Level");
    level->AddComponent<NavMeshSurface>();
    Box("A", &level->transform(), {0, -0.5f, 0}, {10, 1, 10});
    Box("B", &level->transform(), {0, 1.5f, 20}, {10, 1, 10});
    if (withRamp) {
        float angle = std::atan2(2.0f, 10.0f) * 57.29578f;
        Box("Ramp", &level->transform(), {0, 0.9f, 10}, {4, 0.2f, 10.6f}, {-angle, 0, 0});
    }
    return level;
}

NavMeshAgent* Walker(const char* name, Vector3 at) {
    auto* g = new GameObject(name);
    g->transform().SetPosition(at);
    return g->AddComponent<NavMeshAgent>();
}

}  // namespace

TEST(NavigationTest, AgentWalksFromOnePlatformToAnotherOverTheRamp) {
    auto run = [] {
        Runtime rt;
        TwoPlatforms();
        NavMeshAgent* agent = Walker("candle", {0, 0, -3});
        agent->SetSpeed(3.5f);
        EXPECT_TRUE(agent->isOnNavMesh());
        EXPECT_TRUE(agent->SetDestination({0, 2, 22}));
        rt.RunFrames(2);
        EXPECT_TRUE(agent->hasPath());
        EXPECT_GT(agent->remainingDistance(), 20.0f);
        float highest = 0;
        int frames = 0;
        while (agent->hasPath() && frames < 60 * 20) {
            rt.Tick();
            ++frames;
            highest = std::max(highest, agent->transform().position().y);
        }
        Vector3 end = agent->transform().position();
        EXPECT_FALSE(agent->hasPath());
        EXPECT_LT(Vector3::Distance(end, {0, 2, 22}), 0.3f);
        EXPECT_NEAR(end.y, 2.0f, 0.2f);
        EXPECT_LE(highest, 2.3f);
        // About 26 units at 3.5 units/s, with acceleration and braking.
        EXPECT_GT(frames, 60 * 7);
        EXPECT_LT(frames, 60 * 12);
        return end;
    };
    Vector3 first = run();
    EXPECT_EQ(run(), first);  // the same run gives the same walk
}

TEST(NavigationTest, UnreachablePlatformGivesAPartialWalkThatEnds) {
    Runtime rt;
    TwoPlatforms(false);
    NavMeshAgent* agent = Walker("candle", {0, 0, 0});
    EXPECT_TRUE(agent->SetDestination({0, 2, 20}));
    rt.RunFrames(60 * 5);
    EXPECT_FALSE(agent->hasPath());
    Vector3 p = agent->transform().position();
    EXPECT_NEAR(p.y, 0, 0.2f);
    EXPECT_GT(p.z, 3.5f);  // at the near edge of its own platform
}

TEST(NavigationTest, SamplingFindsNothingBeyondItsDistanceOrOutsideTheMask) {
    Runtime rt;
    TwoPlatforms();
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition({1, 0.5f, 1}, hit, 1.0f, NavMesh::AllAreas));
    EXPECT_TRUE(hit.hit);
    EXPECT_NEAR(hit.position.y, 0, 0.15f);
    EXPECT_NEAR(hit.position.x, 1, 1e-3f);
    EXPECT_NEAR(hit.distance, 0.5f, 0.15f);
    EXPECT_EQ(hit.mask, 1);

    EXPECT_FALSE(NavMesh::SamplePosition({1, 5, 1}, hit, 2.0f, NavMesh::AllAreas));
    EXPECT_FALSE(hit.hit);
    EXPECT_TRUE(NavMesh::SamplePosition({1, 5, 1}, hit, 6.0f, NavMesh::AllAreas));
    EXPECT_FALSE(NavMesh::SamplePosition({30, 0, 0}, hit, 5.0f, NavMesh::AllAreas));
    EXPECT_TRUE(NavMesh::SamplePosition({1, 0.5f, 1}, hit, 1.0f, 1));
    EXPECT_FALSE(NavMesh::SamplePosition({1, 0.5f, 1}, hit, 1.0f, 1 << 2));
}

TEST(NavigationTest, AreasModifiersAndBodiesShapeTheMesh) {
    Runtime rt;
    auto* level = TwoPlatforms();
    auto* jump = level->transform().Find("B");
    auto* mod = jump->gameObject().AddComponent<NavMeshModifier>();
    mod->area = NavMesh::GetAreaFromName("Jump");
    // A pushable crate on platform A is no part of the floor.
    auto* crate = Box("crate", nullptr, {3, 5, 3}, {2, 10, 2});
    crate->AddComponent<Rigidbody>()->SetIsKinematic(true);
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition({0, 2, 20}, hit, 0.5f, NavMesh::AllAreas));
    EXPECT_EQ(hit.mask, 1 << 2);
    EXPECT_FALSE(NavMesh::SamplePosition({0, 2, 20}, hit, 0.5f, 1));
    ASSERT_TRUE(NavMesh::SamplePosition({3, 0, 3}, hit, 0.3f, NavMesh::AllAreas));
    EXPECT_NEAR(hit.position.y, 0, 0.15f);
}

TEST(NavigationTest, StoppedAgentKeepsItsPathAndResumes) {
    Runtime rt;
    TwoPlatforms();
    NavMeshAgent* agent = Walker("candle", {0, 0, -3});
    agent->SetDestination({0, 0, 4});
    rt.RunFrames(30);
    agent->SetIsStopped(true);
    rt.RunFrames(60);  // brakes within its acceleration
    Vector3 held = agent->transform().position();
    rt.RunFrames(30);
    EXPECT_EQ(agent->transform().position(), held);
    EXPECT_TRUE(agent->hasPath());
    agent->SetIsStopped(false);
    rt.RunFrames(60 * 4);
    EXPECT_LT(Vector3::Distance(agent->transform().position(), {0, 0, 4}), 0.3f);
}

TEST(NavigationTest, DisabledAgentStaysAndReattachesAtTheNearestPoint) {
    Runtime rt;
    TwoPlatforms();
    NavMeshAgent* agent = Walker("candle", {0, 0, -3});
    agent->SetDestination({0, 0, 4});
    rt.RunFrames(20);
    agent->SetEnabled(false);
    EXPECT_FALSE(agent->isOnNavMesh());
    agent->transform().SetPosition({2, 1.2f, 0});  // thrown about by physics
    rt.RunFrames(30);
    EXPECT_EQ(agent->transform().position(), Vector3(2, 1.2f, 0));
    agent->SetEnabled(true);
    EXPECT_TRUE(agent->isOnNavMesh());
    Vector3 p = agent->transform().position();
    EXPECT_NEAR(p.x, 2, 1e-3f);
    EXPECT_NEAR(p.y, 0, 0.15f);
    EXPECT_FALSE(agent->hasPath());  // the path went with the disable
    rt.RunFrames(10);
    EXPECT_NEAR(agent->transform().position().x, 2, 1e-3f);
}

TEST(NavigationTest, WarpAndCodeMovesPlaceTheAgent) {
    Runtime rt;
    TwoPlatforms();
    NavMeshAgent* agent = Walker("candle", {0, 0, 0});
    EXPECT_TRUE(agent->Warp({0, 2.5f, 20}));
    EXPECT_NEAR(agent->transform().position().y, 2, 0.15f);
    EXPECT_FALSE(agent->Warp({100, 0, 100}));
    agent->transform().SetPosition({1, 0, 1});  // moved by code: the agent follows
    rt.RunFrames(2);
    EXPECT_NEAR(agent->transform().position().z, 1, 1e-3f);
    EXPECT_TRUE(agent->SetDestination({1, 0, 3}));
    rt.RunFrames(120);
    EXPECT_NEAR(agent->transform().position().z, 3, 0.3f);
}

TEST(NavigationTest, LevelWithoutWalkableGeometryHasNoMeshAndAgentsAreOff) {
    LogCapture log;
    Runtime rt;
    auto* level = new GameObject("Empty level");
    level->AddComponent<NavMeshSurface>();
    auto* trig = new GameObject("zone", &level->transform());
    trig->AddComponent<SphereCollider>()->SetIsTrigger(true);
    NavMeshAgent* agent = Walker("candle", {0, 0, 0});
    rt.RunFrames(5);
    EXPECT_EQ(log.Count("[navigation] no navigation mesh for \"Empty level\"", LogLevel::Error), 1);
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->SetDestination({1, 0, 1}));
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(agent->velocity(), Vector3(0, 0, 0));
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 10, NavMesh::AllAreas));
    EXPECT_EQ(agent->transform().position(), Vector3(0, 0, 0));
    rt.RunFrames(5);
    EXPECT_EQ(log.Count("[navigation]", LogLevel::Error), 1);
}

TEST(NavigationTest, NewLevelReplacesTheMeshAndAgentsFollow) {
    Runtime rt;
    auto* first = TwoPlatforms();
    NavMeshAgent* agent = Walker("candle", {0, 0, 0});
    EXPECT_TRUE(agent->isOnNavMesh());
    Destroy(first);
    rt.RunFrames(1);
    EXPECT_FALSE(agent->isOnNavMesh());
    auto* second = new GameObject("Level 2");
    second->AddComponent<NavMeshSurface>();
    Box("floor", &second->transform(), {0, -0.5f, 0}, {6, 1, 6});
    EXPECT_TRUE(agent->isOnNavMesh());
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 2, 20}, hit, 0.5f, NavMesh::AllAreas));
}

// An agent moved by code asks for its target again; on a new level's mesh it walks to
// where that target lies now and ends there.
TEST(NavigationTest, AgentMovedByCodeOnANewLevelAsksForItsTargetOnTheNewMesh) {
    Runtime rt;
    auto* first = new GameObject("Level 1");
    first->AddComponent<NavMeshSurface>();
    Box("floor", &first->transform(), {0, -0.5f, 0}, {20, 1, 20});
    NavMeshAgent* agent = Walker("candle", {0, 0, 0});
    agent->SetSpeed(3);
    ASSERT_TRUE(agent->SetDestination({0, 0, 6}));
    rt.RunFrames(1);
    Destroy(first);
    auto* second = new GameObject("Level 2");
    second->AddComponent<NavMeshSurface>();
    Box("floor", &second->transform(), {0, 0.5f, 0}, {20, 1, 8});  // top at 1, z in [-4, 4]
    rt.RunFrames(1);
    agent->transform().SetPosition({1, 1, 0});
    rt.RunFrames(6 * 60);
    const Vector3 p = agent->transform().position();
    EXPECT_NEAR(p.y, 1, 0.15f);
    EXPECT_GT(p.z, 2.5f);
    EXPECT_FALSE(agent->hasPath()) << "still walking to a point of the old mesh";
}

TEST(NavigationTest, LevelReplacedInOneFrameIsBuiltOnceWithoutTheOutgoingOne) {
    LogCapture log;
    Runtime rt;
    auto* first = TwoPlatforms();
    NavMeshAgent* agent = Walker("candle", {0, 0, 0});
    agent->transform().SetParent(&first->transform());
    EXPECT_TRUE(agent->isOnNavMesh());
    // The way a level change goes: the old level is destroyed (gone at the end of the
    // frame) and the next one built in the same frame, its candle standing off the old mesh.
    Destroy(first);
    auto* second = new GameObject("Level 2");
    second->AddComponent<NavMeshSurface>();
    Box("floor", &second->transform(), {0, -0.5f, 60}, {6, 1, 6});
    NavMeshAgent* next = Walker("next candle", {0, 0, 60});
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 0.5f, NavMesh::AllAreas));
    EXPECT_TRUE(next->isOnNavMesh());
    EXPECT_FALSE(agent->isOnNavMesh());
    rt.RunFrames(3);
    EXPECT_TRUE(next->isOnNavMesh());
    EXPECT_EQ(log.Count("[navigation] navigation mesh:"), 2);
    EXPECT_EQ(log.Count("is not on the navigation mesh"), 0);
    // Played again: the same geometry gives the same mesh, loaded instead of built.
    Destroy(second);
    rt.RunFrames(1);
    auto* again = new GameObject("Level 2");
    again->AddComponent<NavMeshSurface>();
    Box("floor", &again->transform(), {0, -0.5f, 60}, {6, 1, 6});
    EXPECT_TRUE(next->isOnNavMesh());
    EXPECT_TRUE(NavMesh::SamplePosition({1, 0, 61}, hit, 0.5f, NavMesh::AllAreas));
    EXPECT_TRUE(next->SetDestination({1, 0, 61}));
    rt.RunFrames(60);
    EXPECT_LT(Vector3::Distance(next->transform().position(), {1, 0, 61}), 0.3f);
}

TEST(NavigationTest, AgentOffTheMeshIsReportedOnlyWhenStillEnabledAFrameLater) {
    LogCapture log;
    Runtime rt;
    TwoPlatforms();
    NavMeshAgent* hanging = Walker("hanging", {0, 20, 0});
    NavMeshAgent* lost = Walker("lost", {50, 0, 0});
    rt.RunFrames(1);
    EXPECT_FALSE(hanging->isOnNavMesh());
    // Its owner fixes it in place before it would walk.
    hanging->SetEnabled(false);
    rt.RunFrames(5);
    EXPECT_EQ(log.Count("agent \"hanging\" is not on the navigation mesh", LogLevel::Warning), 0);
    EXPECT_EQ(log.Count("agent \"lost\" is not on the navigation mesh", LogLevel::Warning), 1);
    EXPECT_FALSE(lost->isOnNavMesh());
}

TEST(NavigationTest, SavedMeshesLoadForTheSameGeometryAndABadFileIsRefused) {
    std::string file = (std::filesystem::temp_directory_path() / ("douse_nav_" + std::to_string(::getpid()) + ".bin")).string();
    {
        Runtime rt;
        TwoPlatforms();
        ASSERT_TRUE(NavMesh::World().hasMesh());
        ASSERT_TRUE(NavMesh::World().SaveMeshes(file));
    }
    {
        LogCapture log;
        Runtime rt;
        EXPECT_EQ(NavMesh::World().LoadMeshes(file), 1);
        TwoPlatforms();
        NavMeshAgent* agent = Walker("candle", {0, 0, 0});
        EXPECT_TRUE(agent->isOnNavMesh());
        EXPECT_EQ(log.Count("triangles (loaded)"), 1);
        EXPECT_TRUE(agent->SetDestination({0, 2, 20}));
        rt.RunFrames(600);
        EXPECT_LT(Vector3::Distance(agent->transform().position(), {0, 2, 20}), 0.3f);
    }
    std::filesystem::resize_file(file, std::filesystem::file_size(file) - 5);
    for (const char* bytes : {"", "DOUSENAV\x07\0\0\0"}) {
        if (*bytes) std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes, 12);
        LogCapture log;
        Runtime rt;
        EXPECT_EQ(NavMesh::World().LoadMeshes(file), -1);
        EXPECT_EQ(log.Count("the meshes are built when needed", LogLevel::Warning), 1);
        TwoPlatforms();
        EXPECT_TRUE(NavMesh::World().hasMesh());
        EXPECT_EQ(log.Count("(loaded)"), 0);
    }
    std::filesystem::remove(file);
}

TEST(NavigationTest, TemplateFieldsBindByName) {
    nav::RegisterComponents();
    Runtime rt;
    TwoPlatforms();
    Json j = Json::parse(R"({ "name": "Candle", "position": [0, 0, 1],
        "components": [ { "type": "NavMeshAgent", "speed": 1.5, "radius": 0.3, "stoppingDistance": 0.5,
                          "areaMask": 1, "updateRotation": false } ] })");
    TemplateRef t = Template::Parse("Candle.json", j);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->errorCount(), 0);
    auto* agent = t->Instantiate()->GetComponent<NavMeshAgent>();
    ASSERT_TRUE(agent);
    EXPECT_FLOAT_EQ(agent->speed(), 1.5f);
    EXPECT_FLOAT_EQ(agent->radius(), 0.3f);
    EXPECT_FLOAT_EQ(agent->stoppingDistance(), 0.5f);
    EXPECT_EQ(agent->areaMask(), 1);
    EXPECT_FALSE(agent->updateRotation);
    EXPECT_TRUE(agent->isOnNavMesh());
}

// An enemy-like object: capsule, kinematic body and agent; pushed into physics and back.
TEST(NavigationTest, WalkerSwitchesToPhysicsAndBackToWalking) {
    Runtime rt;
    TwoPlatforms();
    auto* g = new GameObject("candle");
    g->transform().SetPosition({0, 0, -3});
    auto* cap = g->AddComponent<CapsuleCollider>();
    cap->SetCenter({0, 1, 0});
    auto* rb = g->AddComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    rb->SetUseGravity(false);
    auto* agent = g->AddComponent<NavMeshAgent>();
    agent->SetSpeed(1.5f);
    ASSERT_TRUE(agent->SetDestination({0, 0, 4}));
    rt.RunFrames(60);
    float walked = g->transform().position().z;
    EXPECT_GT(walked, -2.5f);

    // Hit: the agent lets go and the body flies.
    agent->SetEnabled(false);
    rb->SetIsKinematic(false);
    rb->SetUseGravity(true);
    rb->AddForce({3, 4, 0}, ForceMode::Impulse);
    rt.RunFrames(150);
    Vector3 landed = g->transform().position();
    EXPECT_GT(landed.x, 1.0f);
    EXPECT_LT(rb->velocity().magnitude(), 0.05f);

    // Slow again: kinematic, upright, walking from where it lies.
    rb->SetIsKinematic(true);
    rb->SetUseGravity(false);
    g->transform().SetRotation(Quaternion::identity());
    agent->SetEnabled(true);
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_NEAR(g->transform().position().x, landed.x, 0.6f);
    ASSERT_TRUE(agent->SetDestination({0, 0, 4}));
    rt.RunFrames(60 * 6);
    EXPECT_LT(Vector3::Distance(g->transform().position(), {0, 0, 4}), 0.3f);
    EXPECT_NEAR(rb->position().y, 0, 0.15f);  // the body followed the walk
}

// Fifty candles walk at one point from a block in front of it, as at the player: a
// crowd large enough to sample its avoidance coarsely.  On the way no two stand more
// than a little inside each other, the first gets there in about the time a lone
// walker would, and the rest close in around it.
TEST(NavigationTest, CrowdWalkingAtOnePointKeepsApartAndClosesIn) {
    Runtime rt;
    auto* level = new GameObject("Level");
    level->AddComponent<NavMeshSurface>();
    Box("Floor", &level->transform(), {0, -0.5f, 0}, {30, 1, 40});
    const Vector3 target{0, 0, -10};
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 50; ++i) {
        Vector3 at{-9.0f + 2.0f * static_cast<float>(i % 10), 0, 6.0f + 2.0f * static_cast<float>(i / 10)};
        NavMeshAgent* a = Walker("candle", at);
        a->SetSpeed(2);
        a->SetRadius(0.4f);
        a->SetStoppingDistance(0.5f);
        ASSERT_TRUE(a->SetDestination(target));
        agents.push_back(a);
    }
    float closest = 1e9f;
    int firstThere = -1;
    for (int frame = 0; frame < 60 * 20; ++frame) {
        rt.Tick();
        for (size_t i = 0; i < agents.size(); ++i) {
            Vector3 p = agents[i]->transform().position();
            if (firstThere < 0 && Vector3::Distance(p, target) < 1.0f) firstThere = frame;
            for (size_t j = i + 1; firstThere < 0 && j < agents.size(); ++j) {
                Vector3 d = p - agents[j]->transform().position();
                closest = std::min(closest, std::sqrt(d.x * d.x + d.z * d.z));
            }
        }
    }
    EXPECT_GT(closest, 0.3f) << "two walkers of radius 0.4 overlapped on the way";
    ASSERT_GE(firstThere, 0);
    EXPECT_LT(firstThere, 60 * 10);  // 16 units at 2 units/s
    int near = 0;
    for (NavMeshAgent* a : agents) near += Vector3::Distance(a->transform().position(), target) < 5.0f;
    EXPECT_GE(near, 30);
}

// Walkers far from everything go straight at the speed they ask for; once two come within
// each other's reach they steer round each other (pushed apart only, two walkers on one
// line would block each other).  Pairs: head-on, and one overtaking a slower one.
TEST(NavigationTest, LoneWalkersGoStraightAndAvoidOnceTheyMeet) {
    struct Case {
        const char* name;
        Vector3 fromA, toA, fromB, toB;
        float speedB;
    };
    const Case cases[] = {
        {"head-on", {0, 0, -15}, {0, 0, 15}, {0, 0, 15}, {0, 0, -15}, 2.0f},
        {"overtaking", {0, 0, -18}, {0, 0, 18}, {0, 0, -8}, {0, 0, 18}, 0.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime rt;
        auto* level = new GameObject("Level");
        level->AddComponent<NavMeshSurface>();
        Box("Floor", &level->transform(), {0, -0.5f, 0}, {30, 1, 44});
        NavMeshAgent* a = Walker("a", c.fromA);
        NavMeshAgent* b = Walker("b", c.fromB);
        for (NavMeshAgent* w : {a, b}) {
            w->SetRadius(0.4f);
            w->SetAcceleration(8);
        }
        a->SetSpeed(2);
        b->SetSpeed(c.speedB);
        ASSERT_TRUE(a->SetDestination(c.toA));
        ASSERT_TRUE(b->SetDestination(c.toB));
        float closest = 1e9f, drift = 0;
        bool met = false;
        int aThere = -1;
        for (int frame = 0; frame < 60 * 25 && aThere < 0; ++frame) {
            rt.Tick();
            Vector3 pa = a->transform().position(), pb = b->transform().position();
            Vector3 d = pa - pb;
            const float apart = std::sqrt(d.x * d.x + d.z * d.z);
            closest = std::min(closest, apart);
            // Until they first come within reach (12 radii) a walker keeps to its line.
            met = met || apart <= 6.0f;
            if (!met) drift = std::max(drift, std::fabs(pa.x - c.fromA.x));
            if (Vector3::Distance(pa, c.toA) < 0.3f) aThere = frame;
        }
        EXPECT_GT(closest, 0.8f) << "the two walkers of radius 0.4 touched";
        EXPECT_LT(drift, 0.01f) << "a lone walker left its straight line";
        EXPECT_GE(aThere, 0) << "not there in 25 s (30 to 36 units at 2 units/s, with the detour)";
    }
}

// A walking candle's body is dynamic: a ball thrown at it pushes it aside, and the
// physics step writes that push to its object.  The agent takes the push along and
// walks on at its speed (it is not put back on the mesh from standstill each frame).
TEST(NavigationTest, WalkerNudgedByABodyKeepsWalkingAtItsSpeed) {
    Runtime rt;
    auto* level = new GameObject("Level");
    level->AddComponent<NavMeshSurface>();
    Box("Floor", &level->transform(), {0, -0.5f, 0}, {30, 1, 40});
    auto* g = new GameObject("candle");
    g->transform().SetPosition({0, 0, -12});
    auto* cap = g->AddComponent<CapsuleCollider>();
    cap->SetCenter({0, 0.65f, 0});
    cap->SetRadius(0.36f);
    cap->SetHeight(1.3f);
    auto* rb = g->AddComponent<Rigidbody>();
    rb->SetMass(0.6f);
    rb->SetDrag(0.6f);
    rb->SetAngularDrag(2);
    rb->SetUseGravity(false);
    auto* agent = g->AddComponent<NavMeshAgent>();
    agent->SetSpeed(1);
    agent->SetAcceleration(6);
    agent->SetRadius(0.36f);
    agent->SetHeight(1.2f);
    ASSERT_TRUE(agent->SetDestination({0, 0, 12}));
    rt.RunFrames(120);
    const Vector3 before = g->transform().position();
    ASSERT_GT(before.z, -10.6f);

    auto* ball = new GameObject("ball");
    ball->transform().SetPosition({-2.5f, 0.65f, before.z + 0.5f});
    ball->AddComponent<SphereCollider>()->SetRadius(0.3f);
    auto* ballBody = ball->AddComponent<Rigidbody>();
    ballBody->SetUseGravity(false);
    ballBody->SetVelocity({8, 0, 0});
    // The agent's own speed, every frame from the hit on, and the walk once the ball has
    // rolled past (it leans on the candle for half a second).
    float slowest = 1e9f, pushed = 0, walkedFrom = 0;
    for (int frame = 0; frame < 180; ++frame) {
        rt.Tick();
        const Vector3 p = g->transform().position();
        pushed = std::max(pushed, std::fabs(p.x));
        if (pushed > 0) slowest = std::min(slowest, agent->velocity().magnitude());
        if (frame == 59) walkedFrom = p.z;
    }
    EXPECT_GT(pushed, 0.1f) << "the ball missed the candle";
    EXPECT_GT(slowest, 0.9f) << "the candle stopped at the push";
    EXPECT_GT(g->transform().position().z - walkedFrom, 1.8f) << "2 s at 1 unit/s";
    EXPECT_NEAR(rb->velocity().magnitude(), 0, 1e-3f) << "the push slides the body on";
    EXPECT_TRUE(agent->hasPath());
}
