// Engine core costs: one frame of many per-frame components, and instantiating a template.
#include <benchmark/benchmark.h>

#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"

using namespace engine;

namespace {

// Times the engine core with one small rotating component that both benchmarks share. The first
// fills a runtime with 10,000 of them and ticks it once per iteration. The second parses a JSON
// tree into a template once, then copies it under a parent object that is thrown away at intervals
// with the clock stopped.
struct Spinner : Component {
    float angle = 0;
    float speed = 90;
    void Update() override {
        angle += speed * Time::deltaTime();
        if (angle > 360) angle -= 360;
    }
};

void BM_FrameWith10000Objects(benchmark::State& state) {
    Runtime rt;
    for (int i = 0; i < 10000; ++i) (new GameObject("o"))->AddComponent<Spinner>();
    rt.Tick();  // first-frame hooks out of the way
    for (auto _ : state) rt.Tick();
    state.counters["objects"] = rt.objectCount();
}
BENCHMARK(BM_FrameWith10000Objects)->Unit(benchmark::kMicrosecond);

void BM_Instantiate100ObjectTemplate(benchmark::State& state) {
    static bool registered = false;
    // The library may call this function several times while it settles the iteration count, so
    // the static flag keeps the type from being registered again.
    if (!registered) {
        ComponentRegistry::Get().Register<Spinner>("BenchSpinner").Field("speed", &Spinner::speed);
        registered = true;
    }
    // A root with 9 branches of 11 objects each: 100 objects, one component each.
    Json root = {{"name", "Root"}, {"components", Json::array({{{"type", "BenchSpinner"}, {"speed", 10}}})}};
    Json branches = Json::array();
    for (int b = 0; b < 9; ++b) {
        Json leaves = Json::array();
        for (int l = 0; l < 10; ++l)
            leaves.push_back({{"name", "Leaf"}, {"position", {l, 0, 0}}, {"components", Json::array({{{"type", "BenchSpinner"}, {"speed", l}}})}});
        branches.push_back({{"name", "Branch"}, {"components", Json::array({{{"type", "BenchSpinner"}}})}, {"children", leaves}});
    }
    root["children"] = branches;
    TemplateRef t = Template::Parse("bench.json", root);
    Runtime rt;
    auto* parent = new GameObject("parent");
    int n = 0;
    for (auto _ : state) {
        GameObject* g = t->Instantiate(&parent->transform());
        benchmark::DoNotOptimize(g);
        // Each copy adds 100 objects, so dropping the parent after every 64 copies holds the live
        // copies to 6,400 objects, however long the run. The cleanup stays off the clock.
        if (++n % 64 == 0) {
            state.PauseTiming();
            DestroyImmediate(parent);
            rt.Tick();
            parent = new GameObject("parent");
            state.ResumeTiming();
        }
    }
    state.counters["objects"] = t->objectCount();
}
BENCHMARK(BM_Instantiate100ObjectTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
