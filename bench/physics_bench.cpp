// Physics step on a five-step level: 300 dynamic spheres and boxes plus 100 walking
// agents through the components, against a bare Bullet world holding the same bodies
// and shapes; and the navigation mesh build of that level.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/WorldImpl.h"

using namespace engine;

namespace {

// Builds one level through the engine's components and again directly in Bullet, from shared
// placement functions, and times the physics step of each. Walker positions are recorded once from
// a run with agents and then replayed in either world, so step i sees the same walkers in both.
// The side-by-side benchmark alternates the two worlds and compares medians; two others time the
// agent update and the mesh build.
constexpr int kSteps = 5;
constexpr int kBodies = 300;
constexpr int kAgents = 100;
constexpr int kStepsPerRun = 300;
constexpr float kRampAngle = 11.3099f;  // rises 2 over 10

struct BoxSpec {
    Vector3 center, size, euler;
};

// Platforms 20 x 20, each 2 higher and 30 further than the last, joined by ramps.
std::vector<BoxSpec> LevelBoxes() {
    std::vector<BoxSpec> out;
    for (int k = 0; k < kSteps; ++k) {
        // The centre sits half a thickness below the walking height, so the top of platform k is
        // at y = 2k: platform 1 has its centre at y 1.5, its top at 2, and spans z 20 to 40.
        out.push_back({{0, 2.0f * k - 0.5f, 30.0f * k}, {20, 1, 20}, {}});
        // The last platform has no gap after it and gets no ramp. Ramp 0 runs from z 10 to 20 and
        // climbs 2, about 10.2 along the slope; a length of 10.6 lets its ends reach into both
        // platforms. The negative pitch lifts the far end.
        if (k + 1 < kSteps) out.push_back({{0, 2.0f * k + 0.9f, 30.0f * k + 15}, {4, 0.2f, 10.6f}, {-kRampAngle, 0, 0}});
    }
    return out;
}

Vector3 BodyStart(int i) {
    // Bodies are dealt to the platforms in turn, then laid out in rows of seven, 2.5 apart, at
    // three alternating heights. Body 37 gives platform 2 and slot 7, so it starts at (-7.5, 5.3,
    // 55).
    int step = i % kSteps, slot = i / kSteps;
    return {-7.5f + 2.5f * static_cast<float>(slot % 7), 2.0f * step + 1.0f + 0.3f * static_cast<float>(slot % 3),
            30.0f * step - 7.5f + 2.5f * static_cast<float>(slot / 7)};
}

Vector3 AgentStart(int i) {
    // Two files along the platform's sides, at the height of its top. Agent 17 gives platform 2
    // and slot 3, so it stands at (8, 4, 52).
    int step = i % kSteps, slot = i / kSteps;
    return {slot % 2 ? 8.0f : -8.0f, 2.0f * step, 30.0f * step - 9.0f + static_cast<float>(slot / 2)};
}

GameObject* BuildLevel() {
    auto* level = new GameObject("Level");
    level->AddComponent<NavMeshSurface>();
    for (const BoxSpec& b : LevelBoxes()) {
        auto* g = new GameObject("platform", &level->transform());
        g->transform().SetPosition(b.center);
        g->transform().SetEulerAngles(b.euler);
        g->AddComponent<BoxCollider>()->SetSize(b.size);
    }
    return level;
}

struct ComponentScene {
    Runtime rt;
    std::vector<NavMeshAgent*> agents;
    std::vector<GameObject*> walkers;
    // walking: agents move the walkers; otherwise the caller places them.
    explicit ComponentScene(bool walking = true) : rt(Options()) {
        Log::SetConsoleLevel(LogLevel::Error);
        BuildLevel();
        for (int i = 0; i < kBodies; ++i) {
            auto* g = new GameObject("body");
            g->transform().SetPosition(BodyStart(i));
            if (i % 2)
                g->AddComponent<BoxCollider>()->SetSize({0.8f, 0.8f, 0.8f});
            else
                g->AddComponent<SphereCollider>()->SetRadius(0.4f);
            // No damping, as in the bare world.
            g->AddComponent<Rigidbody>()->SetAngularDrag(0);
        }
        for (int i = 0; i < kAgents; ++i) {
            auto* g = new GameObject("walker");
            g->transform().SetPosition(AgentStart(i));
            auto* cap = g->AddComponent<CapsuleCollider>();
            cap->SetRadius(0.4f);
            cap->SetCenter({0, 1, 0});
            g->AddComponent<Rigidbody>()->SetIsKinematic(true);
            // Listed before the early continue, since a replayed scene has no agents and moves its
            // walkers through this list. With agents, both lists share the same index.
            walkers.push_back(g);
            if (!walking) continue;
            auto* a = g->AddComponent<NavMeshAgent>();
            a->SetSpeed(1.5f);
            a->SetRadius(0.4f);
            agents.push_back(a);
        }
        Retarget();
    }
    static RuntimeOptions Options() {
        RuntimeOptions o;
        o.frameDelta = 0.02;
        return o;
    }
    // Walkers go back and forth along the level.
    void Retarget() {
        // Agents that have a path or wait for one are skipped, so a request in progress is not
        // replaced at every step. With no agents this does nothing.
        for (size_t i = 0; i < agents.size(); ++i)
            if (!agents[i]->hasPath() && !agents[i]->pathPending()) {
                // Short of z 100, the far edge of the fourth platform, an agent heads for z 120,
                // the centre of the last one; from there on it turns back to z 0.
                bool forward = agents[i]->transform().position().z < 30.0f * (kSteps - 1) - 20;
                agents[i]->SetDestination({agents[i]->transform().position().x, 0, forward ? 30.0f * (kSteps - 1) : 0});
            }
    }
};

// Walker positions at every step of a component run, replayed by the bare world so both
// simulate the same motion.
const std::vector<std::vector<Vector3>>& WalkerPaths() {
    // The first call runs a whole component scene for 300 steps; later calls return the stored
    // result. That scene has its own runtime, gone when the lambda returns, so callers fetch the
    // paths before building their scene.
    static const std::vector<std::vector<Vector3>> paths = [] {
        std::vector<std::vector<Vector3>> out;
        ComponentScene scene;
        auto& physics = scene.rt.Service<PhysicsWorld>();
        auto& nav = scene.rt.Service<NavigationWorld>();
        for (int i = 0; i < kStepsPerRun; ++i) {
            nav.UpdateAgents(0.02f);
            scene.Retarget();
            std::vector<Vector3> frame;
            // Taken after the agents move and before the physics step, so entry i holds the
            // positions that step i simulates, indexed like the walkers.
            for (NavMeshAgent* a : scene.agents) frame.push_back(a->transform().position());
            out.push_back(std::move(frame));
            physics.Step(0.02f);
        }
        return out;
    }();
    return paths;
}

// The same bodies and shapes straight in Bullet; kinematic capsules replay the walkers.
struct BareScene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<btRigidBody*> walkers;
    BareScene() {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        world.getDispatchInfo().m_useContinuous = false;  // as the component world: no swept bounds
        for (const BoxSpec& b : LevelBoxes()) {
            shapes.push_back(std::make_unique<btBoxShape>(btVector3(b.size.x, b.size.y, b.size.z) * 0.5f));
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(shapes.back().get());
            Quaternion q = Quaternion::Euler(b.euler);
            o->setWorldTransform(btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(b.center.x, b.center.y, b.center.z)));
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            world.addCollisionObject(o.get());
            // With the forced bounds update off, Bullet refreshes the bounds of active objects
            // only, so putting the fixed boxes to sleep spares that work in every step.
            o->forceActivationState(ISLAND_SLEEPING);
            statics.push_back(std::move(o));
        }
        for (int i = 0; i < kBodies; ++i) {
            if (i % 2)
                shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.4f, 0.4f, 0.4f)));
            else
                shapes.push_back(std::make_unique<btSphereShape>(0.4f));
            btVector3 inertia;
            // Without a computed inertia Bullet would take it as zero, and contacts could not turn
            // the body.
            shapes.back()->calculateLocalInertia(1, inertia);
            auto rb = std::make_unique<btRigidBody>(1.0f, nullptr, shapes.back().get(), inertia);
            Vector3 p = BodyStart(i);
            rb->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            rb->setSleepingThresholds(0.1f, 0.1f);
            world.addRigidBody(rb.get());
            bodies.push_back(std::move(rb));
        }
        // Bullet's height leaves out the caps: 1.2 plus two radii of 0.4 makes 2 in all, so a
        // centre raised by 1 puts the feet at the recorded position. The loop takes this shape as
        // the last in the list for every walker.
        shapes.push_back(std::make_unique<btCapsuleShape>(0.4f, 1.2f));
        for (int i = 0; i < kAgents; ++i) {
            auto rb = std::make_unique<btRigidBody>(0.0f, nullptr, shapes.back().get());
            Vector3 p = AgentStart(i);
            rb->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y + 1, p.z)));
            // Where it was last step too: a kinematic body's velocity comes from the move between
            // the two, and from the origin it would fling every body it starts next to.
            rb->setInterpolationWorldTransform(rb->getWorldTransform());
            // Zero mass made the body static. The flag has to change before the body is added,
            // because Bullet puts static bodies to sleep on adding them and leaves them out of its
            // kinematic updates.
            rb->setCollisionFlags((rb->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT);
            world.addRigidBody(rb.get());
            rb->forceActivationState(DISABLE_DEACTIVATION);
            walkers.push_back(rb.get());
            bodies.push_back(std::move(rb));
        }
    }
    void MoveWalkers(int step) {
        const std::vector<Vector3>& at = WalkerPaths()[static_cast<size_t>(step % kStepsPerRun)];
        for (size_t i = 0; i < walkers.size(); ++i) {
            btTransform tr = walkers[i]->getWorldTransform();
            // Setting just the world transform leaves the previous one in place, and Bullet
            // derives the walker's velocity from the difference when it steps.
            tr.setOrigin(btVector3(at[i].x, at[i].y + 1, at[i].z));
            walkers[i]->setWorldTransform(tr);
        }
    }
};

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

void BM_ComponentPhysicsStep(benchmark::State& state) {
    ComponentScene scene;
    auto& physics = scene.rt.Service<PhysicsWorld>();
    auto& nav = scene.rt.Service<NavigationWorld>();
    for (auto _ : state) {
        nav.UpdateAgents(0.02f);
        scene.Retarget();
        auto a = std::chrono::steady_clock::now();
        physics.Step(0.02f);
        auto b = std::chrono::steady_clock::now();
        state.SetIterationTime(Seconds(a, b));
    }
}
BENCHMARK(BM_ComponentPhysicsStep)->UseManualTime()->Iterations(kStepsPerRun)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// The same, with the walkers replayed along the recorded paths (as the bare world does).
void BM_ComponentPhysicsStepReplayedWalkers(benchmark::State& state) {
    const auto& paths = WalkerPaths();
    ComponentScene scene(false);
    auto& physics = scene.rt.Service<PhysicsWorld>();
    int step = 0;
    for (auto _ : state) {
        const std::vector<Vector3>& at = paths[static_cast<size_t>(step++ % kStepsPerRun)];
        for (size_t i = 0; i < scene.walkers.size(); ++i) scene.walkers[i]->transform().SetPosition(at[i]);
        auto a = std::chrono::steady_clock::now();
        physics.Step(0.02f);
        auto b = std::chrono::steady_clock::now();
        state.SetIterationTime(Seconds(a, b));
    }
}
BENCHMARK(BM_ComponentPhysicsStepReplayedWalkers)->UseManualTime()->Iterations(kStepsPerRun)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void BM_BareBulletStep(benchmark::State& state) {
    // Called for its side effect: the recording is made here rather than by the first MoveWalkers
    // inside the loop.
    WalkerPaths();
    BareScene scene;
    int step = 0;
    for (auto _ : state) {
        scene.MoveWalkers(step++);
        auto a = std::chrono::steady_clock::now();
        // Zero substeps makes Bullet advance by exactly the 0.02 s given, in one step; otherwise
        // it would cut the time into fixed steps of 1/60 s and carry a remainder.
        scene.world.stepSimulation(0.02f, 0);
        auto b = std::chrono::steady_clock::now();
        state.SetIterationTime(Seconds(a, b));
    }
}
BENCHMARK(BM_BareBulletStep)->UseManualTime()->Iterations(kStepsPerRun)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// Sorts a copy, so the caller's samples keep their order. An even count gives the upper of the two
// middle values, as 3 for 1, 2, 3, 4; an empty list gives 0.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Both worlds stepped alternately, so load changes on the machine hit them alike: the
// medians of their step times and the component layer's overhead over bare Bullet.
void BM_SideBySide(benchmark::State& state) {
    const auto& paths = WalkerPaths();
    std::vector<double> component, bare;
    std::unique_ptr<ComponentScene> lastScene;
    std::unique_ptr<BareScene> lastFloor;
    for (auto _ : state) {
        // The old pair goes before the new one is built, as assigning alone would construct a
        // second runtime while the first still lives. The last pair outlives the loop for the
        // contact counts below.
        lastFloor.reset();
        lastScene.reset();
        lastScene = std::make_unique<ComponentScene>(false);
        lastFloor = std::make_unique<BareScene>();
        ComponentScene& scene = *lastScene;
        BareScene& floor = *lastFloor;
        auto& physics = scene.rt.Service<PhysicsWorld>();
        for (int step = 0; step < kStepsPerRun; ++step) {
            const std::vector<Vector3>& at = paths[static_cast<size_t>(step)];
            for (size_t i = 0; i < scene.walkers.size(); ++i) scene.walkers[i]->transform().SetPosition(at[i]);
            floor.MoveWalkers(step);
            auto a = std::chrono::steady_clock::now();
            physics.Step(0.02f);
            auto b = std::chrono::steady_clock::now();
            floor.world.stepSimulation(0.02f, 0);
            auto c = std::chrono::steady_clock::now();
            component.push_back(Seconds(a, b));
            bare.push_back(Seconds(b, c));
        }
    }
    double mc = Median(component), mb = Median(bare);
    // Both worlds hold the same piles (touching manifolds after the last step).
    auto touching = [](btCollisionDispatcher& d) {
        int n = 0;
        // A manifold may exist for a pair whose bounds overlap without touching, so those with no
        // contact points are not counted.
        for (int k = 0; k < d.getNumManifolds(); ++k) n += d.getManifoldByIndexInternal(k)->getNumContacts() > 0;
        return n;
    };
    state.counters["component_touching"] = touching(lastScene->rt.Service<PhysicsWorld>().impl().dispatcher);
    state.counters["bare_touching"] = touching(lastFloor->dispatcher);
    state.counters["component_us"] = mc * 1e6;
    state.counters["bare_us"] = mb * 1e6;
    // Medians of 550 against 500 give 10 percent; a zero bare median reports 0 instead of dividing
    // by it.
    state.counters["overhead_pct"] = mb > 0 ? (mc / mb - 1) * 100 : 0;
}
BENCHMARK(BM_SideBySide)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_AgentsUpdate(benchmark::State& state) {
    ComponentScene scene;
    auto& nav = scene.rt.Service<NavigationWorld>();
    for (auto _ : state) {
        nav.UpdateAgents(0.02f);
        // New destinations are set with the clock stopped, so the time covers the agent update
        // alone. Physics is never stepped in this loop.
        state.PauseTiming();
        scene.Retarget();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AgentsUpdate)->Iterations(kStepsPerRun)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void BM_NavMeshBuildFiveSteps(benchmark::State& state) {
    Runtime rt;
    Log::SetConsoleLevel(LogLevel::Error);
    BuildLevel();
    auto& nav = rt.Service<NavigationWorld>();
    for (auto _ : state) {
        if (!nav.Build()) state.SkipWithError("no mesh");
    }
    state.counters["polygons"] = nav.polygonCount();
}
BENCHMARK(BM_NavMeshBuildFiveSteps)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
