// A level of patrolling characters against the bare patrol step. Each
// character is what the game's guards and runners are: a CharacterMovement
// (the patrol step and its state choice) moving through a CharacterController
// over a floor, with an Animator playing its states. The bare step is the
// `patrol` workload's behaviour, which only moves a transform. Both report
// the time per character per frame (`per_character`), with the same
// routes: the workload's square of four waypoints per object.
#include <array>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/core/bench_world.h"
#include "bench/workloads/workloads.h"
#include "engine/components/animator.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/scene/scene_object.h"
#include "game/characters/character_movement.h"
#include "game/game_types.h"

namespace {

using covert_bench::BenchWorld;
using engine::Vec3;

class BarePatrolStep final : public engine::Behaviour {
public:
    void update() override {
        engine::Transform& t = transform();
        const Vec3 position = t.position();
        Vec3 target = waypoints[size_t(waypoint)];
        target.y = position.y;
        const Vec3 offset = target - position;
        if (glm::length(offset) < covert_bench::kPatrolArrive) {
            waypoint = (waypoint + 1) % 4;
            return;
        }
        const Vec3 dir = glm::normalize(offset);
        const float dt = time().deltaTime();
        const engine::Quat rotation =
            engine::math::slerp(t.rotation(), engine::math::lookRotation(dir), dt * covert_bench::kPatrolTurnRate);
        t.setPositionAndRotation(position + dir * (covert_bench::kPatrolSpeed * dt), rotation);
    }
    std::array<Vec3, 4> waypoints{};
    int waypoint = 0;
};

// Seconds per character per frame (printed with an SI prefix: 140n is
// 0.14 microseconds).
void report(benchmark::State& state, int characters) {
    state.counters["per_character"] =
        benchmark::Counter(characters, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_BarePatrolStep(benchmark::State& state) {
    const int n = int(state.range(0));
    BenchWorld bench;
    for (int i = 0; i < n; ++i) {
        const covert_bench::PatrolStart s = covert_bench::patrolStart(i);
        engine::SceneObject& o = bench.world->createObject("Patrol " + std::to_string(i));
        o.transform().setPositionAndRotation(s.position, engine::math::identity());
        auto& p = o.addComponent<BarePatrolStep>();
        p.waypoints = s.waypoints;
        p.waypoint = s.waypoint;
    }
    for (int i = 0; i < 240; ++i) bench.world->step(covert_bench::kFrameStep);
    for (auto _ : state) bench.world->step(covert_bench::kFrameStep);
    report(state, n);
    if (bench.loggedErrors()) state.SkipWithError("the world logged an error");
}

void BM_PatrollingCharacters(benchmark::State& state) {
    const int n = int(state.range(0));
    BenchWorld bench;
    game::registerGameTypes(bench.types);
    engine::World& world = *bench.world;
    engine::SceneObject& floor = world.createObject("Floor");
    floor.transform().setPosition({0, -0.5f, 0});
    floor.addComponent<engine::BoxCollider>().setSize({200, 1, 200});
    for (int i = 0; i < n; ++i) {
        const covert_bench::PatrolStart s = covert_bench::patrolStart(i);
        engine::SceneObject& o = world.createObject("Guard " + std::to_string(i));
        // On the floor: the workload's staggered heights would have the
        // controllers start inside it or above it.
        o.transform().setPosition({s.position.x, 0, s.position.z});
        auto& controller = o.addComponent<engine::CharacterController>();
        controller.setHeight(1.8f);
        controller.setRadius(0.4f);
        controller.setCenter({0, 0.9f, 0});
        auto& animator = o.addComponent<engine::Animator>();
        for (const char* name : {"HumanoidRun", "Fall", "HumanoidIdle"})
            animator.states.push_back({name, 0.8f, true, {}});
        auto& patrol = o.addComponent<game::CharacterMovement>();
        for (const Vec3& p : s.waypoints) {
            engine::SceneObject& wp = world.createObject("Waypoint");
            wp.transform().setPosition(p);
            patrol.waypoint.push_back(&wp);
        }
        patrol.currentWaypoint = s.waypoint;
        patrol.patrolSpeed = covert_bench::kPatrolSpeed;
    }
    for (int i = 0; i < 240; ++i) world.step(covert_bench::kFrameStep);
    for (auto _ : state) world.step(covert_bench::kFrameStep);
    report(state, n);
    if (bench.loggedErrors()) state.SkipWithError("the world logged an error");
}

BENCHMARK(BM_BarePatrolStep)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PatrollingCharacters)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
