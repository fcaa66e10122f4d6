// Cost of one physics step of a particle system with 2,000 live particles, with and
// without collision against a small physics world (ground, walls, crates); and of one
// step of 900 small systems as a busy level holds them (trails and splashes: most
// emitting a few particles a step, a third finished and idle).
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/fx/FX.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

using engine::GameObject;
using engine::Vector3;

void Box(const char* name, Vector3 pos, Vector3 size) {
    auto* g = new GameObject(name);
    g->transform().SetPosition(pos);
    g->AddComponent<engine::BoxCollider>()->SetSize(size);
}

void BM_ParticleStep(benchmark::State& state) {
    const bool collide = state.range(0) != 0;
    const int count = static_cast<int>(state.range(1));
    engine::Random::InitState(3);
    engine::Runtime rt;
    auto& world = rt.Service<engine::PhysicsWorld>();
    Box("Ground", {0, -0.5f, 0}, {60, 1, 60});
    for (int i = 0; i < 4; ++i) Box("Wall", {i < 2 ? (i ? 12.f : -12.f) : 0.f, 3, i >= 2 ? (i == 3 ? 12.f : -12.f) : 0.f},
                                    i < 2 ? Vector3{1, 6, 24} : Vector3{24, 6, 1});
    for (int i = 0; i < 12; ++i) Box("Crate", {engine::Random::Range(-9.f, 9.f), 0.5f, engine::Random::Range(-9.f, 9.f)}, {1, 1, 1});
    world.Step(0.02f);  // puts the shapes into the world

    auto* ps = (new GameObject("Stream"))->AddComponent<fx::ParticleSystem>();
    ps->Stop(true);
    ps->maxParticles = count;
    ps->collisionEnabled = collide;
    ps->gravityModifier = 1;
    ps->bounce = 0.6f;
    auto reset = [&] {
        ps->Clear();
        for (int i = 0; i < count; ++i) {
            fx::Particle p;
            p.position = {engine::Random::Range(-10.f, 10.f), engine::Random::Range(0.2f, 5.f), engine::Random::Range(-10.f, 10.f)};
            p.velocity = engine::Random::insideUnitSphere() * 6.0f;
            p.lifetime = 1e9f;
            p.size = 0.1f;
            ps->AddParticle(p);
        }
    };
    reset();
    long events = 0, steps = 0;
    for (auto _ : state) {
        ps->Simulate(0.02f);
        events += static_cast<long>(ps->lastCollisionEvents().size());
        if (++steps % 200 == 0) {  // keep a mix of flying and bouncing particles
            state.PauseTiming();
            reset();
            state.ResumeTiming();
        }
    }
    state.counters["particles"] = ps->particleCount();
    state.counters["events/step"] = steps ? static_cast<double>(events) / steps : 0;
}
BENCHMARK(BM_ParticleStep)->Args({1, 2000})->Args({0, 2000})->Unit(benchmark::kMicrosecond);

void BM_ManySmallSystems(benchmark::State& state) {
    engine::Random::InitState(5);
    engine::Runtime rt;
    std::vector<fx::ParticleSystem*> systems;
    for (int i = 0; i < 900; ++i) {
        auto* g = new GameObject("Trail");
        g->transform().SetPosition({engine::Random::Range(-20.f, 20.f), 1, engine::Random::Range(-20.f, 20.f)});
        auto* ps = g->AddComponent<fx::ParticleSystem>();
        ps->Stop(true);
        ps->rateOverTime = 40;
        ps->startLifetime = {0.3f, 0.5f};
        ps->startSpeed = {1, 3};
        ps->gravityModifier = 1;
        if (i % 3) ps->Play();
        systems.push_back(ps);
    }
    for (int k = 0; k < 50; ++k)
        for (auto* ps : systems) ps->Simulate(0.02f);  // to a steady count
    for (auto _ : state)
        for (auto* ps : systems) ps->Simulate(0.02f);
    long live = 0;
    for (auto* ps : systems) live += ps->particleCount();
    state.counters["particles"] = static_cast<double>(live);
}
BENCHMARK(BM_ManySmallSystems)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
