// The cost of advancing tweens each frame, and of making and retiring short ones.
#include "engine/core/engine.h"
#include "engine/tween/tween_system.h"

#include <benchmark/benchmark.h>

namespace {

// Frames with `n` looping moves on `n` objects, beside the bare frame cost of those objects.
void BM_FrameWithLoopingMoves(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    mv::Engine engine;
    engine.AddSystem<mv::TweenSystem>();
    for (int i = 0; i < n; ++i) {
        mv::Transform& t = engine.CreateGameObject("moving")->transform();
        mv::Tween::Move(t, mv::Vec3(10, 5, 0), 1.f).SetLoops(-1, mv::LoopType::Yoyo);
    }
    engine.Frame();
    for (auto _ : state) engine.Frame();
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameWithLoopingMoves)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithoutTweens(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    mv::Engine engine;
    engine.AddSystem<mv::TweenSystem>();
    for (int i = 0; i < n; ++i) engine.CreateGameObject("still");
    engine.Frame();
    for (auto _ : state) engine.Frame();
}
BENCHMARK(BM_FrameWithoutTweens)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A burst of delayed calls each frame, as a stroke's pieces appear one after another.
void BM_DelayedCallChurn(benchmark::State& state) {
    mv::Engine engine;
    engine.AddSystem<mv::TweenSystem>();
    mv::GameObject* owner = engine.CreateGameObject("owner");
    int fired = 0;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i)
            mv::Tween::DelayedCall(owner, 0.025f * static_cast<float>(i % 8), [&] { ++fired; });
        engine.Frame();
    }
    benchmark::DoNotOptimize(fired);
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_DelayedCallChurn)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
