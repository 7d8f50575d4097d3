// Guards perceiving a moving player: N guards in a walled yard, each a
// GuardCombat looking for the player every frame (distance, then cone, then
// a ray cast only when the cone holds the player), while the player walks
// a circle through them. Reported per guard per frame (`per_guard`), with
// the share of guard-frames that cast a ray (`rays_per_guard_frame`).
// The guards stand still and never hit, so the level stays the same over
// the run.
#include <cmath>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/core/bench_world.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/scene/scene_object.h"
#include "game/game_types.h"
#include "game/kit/first_person_player.h"
#include "game/kit/guard_combat.h"
#include "game/state/static_variables.h"

namespace {

using covert_bench::BenchWorld;
using engine::Vec3;

// Walks its object round a circle of 12 units about the yard's centre.
class CircleWalk final : public engine::Behaviour {
public:
    void update() override {
        angle += time().deltaTime() * 0.4f;
        transform().setPosition({std::cos(angle) * 12.0f, 0, std::sin(angle) * 12.0f});
    }
    float angle = 0;
};

void BM_GuardPerception(benchmark::State& state) {
    const int n = int(state.range(0));
    BenchWorld bench;
    game::registerGameTypes(bench.types);
    engine::World& world = *bench.world;
    game::StaticVariables::RestoreDefaults();
    game::StaticVariables::CanControl = true;

    engine::SceneObject& floor = world.createObject("Floor");
    floor.transform().setPosition({0, -0.5f, 0});
    floor.addComponent<engine::BoxCollider>().setSize({80, 1, 80});
    // Walls across the yard: some guards look at the player through one.
    for (int w = 0; w < 6; ++w) {
        engine::SceneObject& wall = world.createObject("Wall " + std::to_string(w));
        wall.transform().setPosition({-15.0f + 6.0f * float(w), 1.5f, float(w % 2 ? 6 : -6)});
        wall.addComponent<engine::BoxCollider>().setSize({3, 3, 0.4f});
    }
    engine::SceneObject& player = world.createObject("Player");
    player.addComponent<engine::CharacterController>().setCenter({0, 0.9f, 0});
    player.addComponent<game::FirstPersonPlayer>();
    player.addComponent<CircleWalk>();

    const int side = int(std::ceil(std::sqrt(double(n))));
    for (int i = 0; i < n; ++i) {
        engine::SceneObject& o = world.createObject("Guard " + std::to_string(i));
        const float x = -20.0f + 40.0f * float(i % side) / float(std::max(1, side - 1));
        const float z = -20.0f + 40.0f * float(i / side) / float(std::max(1, side - 1));
        o.transform().setPosition({x, 0, z});
        o.transform().setEulerAngles({0, float((i * 137) % 360), 0});
        o.addComponent<engine::CharacterController>().setCenter({0, 0.9f, 0});
        auto& guard = o.addComponent<game::GuardCombat>();
        guard.hitChanceNear = guard.hitChanceFar = 0;
        guard.moveSpeed = 0;
        guard.turnSpeed = 0;  // each keeps its heading: the cone test stays mixed
    }
    for (int i = 0; i < 60; ++i) world.step(covert_bench::kFrameStep);
    const uint64_t rays = game::GuardCombat::raysCast;
    const uint64_t cones = game::GuardCombat::conesChecked;
    for (auto _ : state) world.step(covert_bench::kFrameStep);
    state.counters["per_guard"] =
        benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    const double checked = double(game::GuardCombat::conesChecked - cones);
    state.counters["rays_per_guard_frame"] = checked > 0 ? double(game::GuardCombat::raysCast - rays) / checked : 0;
    game::StaticVariables::RestoreDefaults();
    if (bench.loggedErrors()) state.SkipWithError("the world logged an error");
}

BENCHMARK(BM_GuardPerception)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
