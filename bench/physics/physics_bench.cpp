// The collision world's costs: one fixed step over a large static level with
// moving triggers, ray casts against it, and how the step grows with the
// number of colliders.
//
// The level is a square grid of unit boxes two units apart on the xz plane;
// the movers are sphere triggers on kinematic bodies sweeping across it, so
// each overlaps a box or two at any time and the step reports their pairs.
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/core/bench_world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_object.h"

namespace {

using covert_bench::BenchWorld;
using engine::Vec3;

constexpr float kSpacing = 2.0f;

struct Level {
    BenchWorld bench;
    std::vector<engine::Transform*> movers;
    float side = 0;  // of the grid, in units

    Level(int boxes, int triggers) {
        engine::World& world = *bench.world;
        int perRow = int(std::ceil(std::sqrt(double(boxes))));
        side = float(perRow) * kSpacing;
        for (int i = 0; i < boxes; ++i) {
            engine::SceneObject& o = world.createObject("Box " + std::to_string(i));
            o.transform().setPosition(Vec3(float(i % perRow) * kSpacing, 0, float(i / perRow) * kSpacing));
            o.addComponent<engine::BoxCollider>();
        }
        std::mt19937 random(7);
        std::uniform_real_distribution<float> across(0, side);
        for (int i = 0; i < triggers; ++i) {
            engine::SceneObject& o = world.createObject("Mover " + std::to_string(i));
            o.transform().setPosition(Vec3(across(random), 0, across(random)));
            auto& sphere = o.addComponent<engine::SphereCollider>();
            sphere.setRadius(0.8f);
            sphere.setIsTrigger(true);
            o.addComponent<engine::Rigidbody>().isKinematic = true;
            movers.push_back(&o.transform());
        }
        // The first steps settle the resting colliders into their tree.
        for (int i = 0; i < 4; ++i) step();
    }

    // Each mover goes a tenth of a unit along x, wrapping round the grid.
    void moveTriggers() {
        for (engine::Transform* t : movers) {
            Vec3 p = t->position();
            p.x += 0.1f;
            if (p.x > side) p.x -= side;
            t->setPosition(p);
        }
    }

    void step() { engine::PhysicsWorld::of(*bench.world).fixedStep(*bench.world); }
};

void BM_StepStaticLevelMovingTriggers(benchmark::State& state) {
    Level level(10000, 100);
    for (auto _ : state) {
        level.moveTriggers();
        level.step();
    }
    if (level.bench.loggedErrors()) state.SkipWithError("the world logged an error");
}
BENCHMARK(BM_StepStaticLevelMovingTriggers)->Unit(benchmark::kMicrosecond);

constexpr int kRays = 100000;

void BM_Raycasts(benchmark::State& state) {
    Level level(10000, 0);
    engine::PhysicsWorld& physics = engine::PhysicsWorld::of(*level.bench.world);
    // Rays from above the level, slanting down through it, each at most 30
    // units long: a mix of hits and misses.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> across(0, level.side);
    std::uniform_real_distribution<float> slant(-1, 1);
    std::vector<std::pair<Vec3, Vec3>> rays;
    for (int i = 0; i < kRays; ++i)
        rays.emplace_back(Vec3(across(random), 3, across(random)), Vec3(slant(random), -0.3f, slant(random)));
    engine::QueryOptions options;
    options.maxDistance = 30;
    int64_t hits = 0;
    for (auto _ : state) {
        for (const auto& [origin, direction] : rays) {
            if (physics.raycast(origin, direction, options)) ++hits;
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRays);
    state.counters["hit_ratio"] = double(hits) / double(int64_t(state.iterations()) * kRays);
}
BENCHMARK(BM_Raycasts)->Unit(benchmark::kMillisecond);

// One step with N colliders of which 1 % are moving triggers.
void BM_StepScaling(benchmark::State& state) {
    const int n = int(state.range(0));
    Level level(n - n / 100, n / 100);
    for (auto _ : state) {
        level.moveTriggers();
        level.step();
    }
    if (level.bench.loggedErrors()) state.SkipWithError("the world logged an error");
    state.SetComplexityN(n);
    // Step time divided by N, in seconds.
    state.counters["per_collider"] =
        benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StepScaling)->RangeMultiplier(2)->Range(1 << 10, 1 << 17)->Unit(benchmark::kMicrosecond)->Complexity();

}  // namespace
