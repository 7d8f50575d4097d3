// Frame cost against the number of active behaviours, with and without a
// crowd of inactive objects beside them. Inactive objects are meant to cost
// nothing per frame: only the active behaviours are visited.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/core/bench_world.h"

namespace {

using covert_bench::BenchWorld;
using covert_bench::kFrameStep;

class Ticker final : public engine::Behaviour {
public:
    void update() override { ++ticks; }
    uint64_t ticks = 0;
};

constexpr int kInactiveCrowd = 10000;

// Interleaved puts the inactive objects evenly among the active ones, as a
// scene would, so they also sit between them in memory; Block makes them all
// first. The two together tell a per-frame cost of inactive objects (both
// slower) from the active ones merely being spread over more memory (only
// Interleaved slower).
enum class Layout { Interleaved, Block };

void populate(engine::World& world, int active, int inactive, Layout layout, std::vector<Ticker*>& activeTickers,
              std::vector<Ticker*>& inactiveTickers) {
    int madeInactive = 0;
    auto addInactive = [&](int upTo) {
        for (; madeInactive < upTo; ++madeInactive) {
            engine::SceneObject& o = world.createObject("Idle " + std::to_string(madeInactive));
            inactiveTickers.push_back(&o.addComponent<Ticker>());
            o.setActive(false);
        }
    };
    if (layout == Layout::Block) addInactive(inactive);
    for (int i = 0; i < active; ++i) {
        engine::SceneObject& o = world.createObject("Ticker " + std::to_string(i));
        activeTickers.push_back(&o.addComponent<Ticker>());
        addInactive(int(int64_t(i + 1) * inactive / active));
    }
    addInactive(inactive);
}

void BM_Frame(benchmark::State& state, int inactive, Layout layout) {
    const int active = int(state.range(0));
    BenchWorld bench;
    std::vector<Ticker*> activeTickers, inactiveTickers;
    populate(*bench.world, active, inactive, layout, activeTickers, inactiveTickers);
    // The first frame runs the starts and settles the dispatch lists.
    bench.world->step(kFrameStep);

    for (auto _ : state) bench.world->step(kFrameStep);

    for (Ticker* t : inactiveTickers)
        if (t->ticks != 0) return state.SkipWithError("an inactive object's behaviour was updated");
    for (Ticker* t : activeTickers)
        if (t->ticks != uint64_t(state.iterations()) + 1) return state.SkipWithError("a behaviour missed a frame");
    if (bench.loggedErrors()) return state.SkipWithError("the world logged an error");

    state.SetItemsProcessed(state.iterations() * active);
    state.counters["inactive"] = inactive;
    state.counters["per_behaviour"] = benchmark::Counter(double(state.iterations()) * active,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void sizes(benchmark::internal::Benchmark* b) { b->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond); }

// The two worlds of the inactive-object goal side by side, stepped in turns
// so that whatever else the machine does falls on both alike. The time
// reported is the frame with the inactive crowd; `ratio` is that over the
// frame without it.
void BM_InactiveRatio(benchmark::State& state) {
    const int active = int(state.range(0));
    BenchWorld alone, crowded;
    std::vector<Ticker*> tickersAlone, tickersCrowded, idle;
    populate(*alone.world, active, 0, Layout::Block, tickersAlone, idle);
    populate(*crowded.world, active, kInactiveCrowd, Layout::Interleaved, tickersCrowded, idle);
    alone.world->step(kFrameStep);
    crowded.world->step(kFrameStep);

    // Batches keep the clock's own cost out of frames this short.
    constexpr int kBatch = 64;
    using Clock = std::chrono::steady_clock;
    double aloneSeconds = 0, crowdedSeconds = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < kBatch; ++i) alone.world->step(kFrameStep);
        auto t1 = Clock::now();
        for (int i = 0; i < kBatch; ++i) crowded.world->step(kFrameStep);
        auto t2 = Clock::now();
        aloneSeconds += std::chrono::duration<double>(t1 - t0).count();
        const double crowdedBatch = std::chrono::duration<double>(t2 - t1).count();
        crowdedSeconds += crowdedBatch;
        state.SetIterationTime(crowdedBatch / kBatch);
    }

    for (Ticker* t : idle)
        if (t->ticks != 0) return state.SkipWithError("an inactive object's behaviour was updated");
    if (alone.loggedErrors() || crowded.loggedErrors()) return state.SkipWithError("a world logged an error");
    const double frames = double(state.iterations()) * kBatch;
    state.counters["without_us"] = aloneSeconds / frames * 1e6;
    state.counters["with_us"] = crowdedSeconds / frames * 1e6;
    state.counters["ratio"] = aloneSeconds > 0 ? crowdedSeconds / aloneSeconds : 0;
}

BENCHMARK_CAPTURE(BM_Frame, active, 0, Layout::Block)->Apply(sizes);
BENCHMARK_CAPTURE(BM_Frame, active_among_10k_inactive, kInactiveCrowd, Layout::Interleaved)->Apply(sizes);
BENCHMARK_CAPTURE(BM_Frame, active_after_10k_inactive, kInactiveCrowd, Layout::Block)->Apply(sizes);
BENCHMARK(BM_InactiveRatio)->Arg(100)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
