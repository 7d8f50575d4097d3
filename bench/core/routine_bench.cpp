// Scheduling cost of many routines waiting on game time. Each frame wakes
// about N/63 of them (a mean wait of 1.05 s at 60 frames a second), and each
// wake re-queues one wait, so a scheduler keyed by wake time should fit
// n log n or better.
#include <cstdint>

#include <benchmark/benchmark.h>

#include "bench/core/bench_world.h"

namespace {

using covert_bench::BenchWorld;
using covert_bench::kFrameStep;

class Sleepers final : public engine::Behaviour {
public:
    void spawn(int count) {
        for (int i = 0; i < count; ++i) startRoutine(sleepForever(), "sleep");
    }
    uint64_t wakes = 0;

private:
    engine::Routine sleepForever() {
        for (;;) {
            co_await engine::Wait{m_random.range(0.1f, 2.0f)};
            ++wakes;
        }
    }
    engine::Random m_random;
};

// Two seconds of game time: every first wait is over and the wake times are
// spread as they stay.
constexpr int kSettleFrames = 120;

void BM_WaitingRoutines(benchmark::State& state) {
    const int count = int(state.range(0));
    BenchWorld bench;
    Sleepers& sleepers = bench.world->createObject("Sleepers").addComponent<Sleepers>();
    sleepers.spawn(count);
    for (int i = 0; i < kSettleFrames; ++i) bench.world->step(kFrameStep);
    const uint64_t before = sleepers.wakes;

    for (auto _ : state) bench.world->step(kFrameStep);

    if (bench.world->routines().activeCount() != size_t(count)) return state.SkipWithError("a routine ended");
    if (bench.loggedErrors()) return state.SkipWithError("the world logged an error");

    state.SetComplexityN(count);
    state.counters["wakes_per_frame"] = double(sleepers.wakes - before) / double(state.iterations());
}

BENCHMARK(BM_WaitingRoutines)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(50000)
    ->Arg(100000)
    ->Complexity()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
