// The cost of the frame loop itself.
#include "engine/core/engine.h"

#include <benchmark/benchmark.h>

namespace {

class Idle : public mv::Component {
public:
    // Keeps the empty update from being optimised away, so the loop's own cost is measured.
    void Update() override { benchmark::DoNotOptimize(this); }
};

void BM_FrameOf500IdleComponents(benchmark::State& state) {
    mv::Engine engine;
    for (int i = 0; i < 500; ++i) engine.CreateGameObject("idle")->AddComponent<Idle>();
    // Runs one frame untimed, so first-frame work stays out of the result.
    engine.Frame();
    for (auto _ : state) engine.Frame();
}
BENCHMARK(BM_FrameOf500IdleComponents)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
