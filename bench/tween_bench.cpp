// Cost of the tween stage and of touch processing in one frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/engine/Input.h"
#include "platform/engine/Runtime.h"
#include "platform/gestures/Gestures.h"
#include "platform/tween/Tween.h"

using namespace engine;

// One frame with N endless placement tweens running (idle bobbing on every enemy, say).
static void BM_FrameWithTweens(benchmark::State& state) {
    Runtime rt;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        Transform& t = (new GameObject("bob"))->transform();
        tween::DOLocalMoveY(t, 0.5f, 0.5f + 0.001f * static_cast<float>(i))
            .SetEase(tween::Ease::InOutSine).SetLoops(-1, tween::LoopType::Yoyo);
    }
    rt.Tick();
    for (auto _ : state) rt.Tick();
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameWithTweens)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Making, running to the end and dropping short tweens: 100 pulses a frame.
static void BM_ShortTweenChurn(benchmark::State& state) {
    Runtime rt;
    std::vector<Transform*> targets;
    for (int i = 0; i < 100; ++i) targets.push_back(&(new GameObject("pulse"))->transform());
    for (auto _ : state) {
        for (Transform* t : targets) {
            tween::DOKill(*t);
            tween::DOScale(*t, 1.1f, 0.05f);
        }
        rt.Tick();
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_ShortTweenChurn)->Unit(benchmark::kMicrosecond);

// A frame carrying one finger movement to two pan gestures.
static void BM_PanMove(benchmark::State& state) {
    Runtime rt;
    auto a = std::make_shared<gestures::PanGesture>();
    auto b = std::make_shared<gestures::PanGesture>();
    float sum = 0;
    a->StateUpdated.AddListener([&](gestures::Gesture& g) { sum += g.deltaX(); });
    gestures::TouchProcessor::Instance().AddGesture(a);
    gestures::TouchProcessor::Instance().AddGesture(b);
    auto& queue = rt.Service<InputQueue>();
    queue.Push({PointerEvent::Type::Down, 0, {100, 100}});
    rt.Tick();
    float x = 100;
    for (auto _ : state) {
        x += 1;
        queue.Push({PointerEvent::Type::Move, 0, {x, 100}});
        rt.Tick();
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_PanMove)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
