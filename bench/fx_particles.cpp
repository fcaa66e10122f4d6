// Cost of one physics step of a particle system with 2,000 live particles, with and
// without collision against a small physics world (ground, walls, crates).
#include <benchmark/benchmark.h>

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

}  // namespace

BENCHMARK_MAIN();
