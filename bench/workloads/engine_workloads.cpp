// The workloads as a game would build them: scene objects carrying
// behaviours, routines started by a behaviour, and World::step as the frame.
#include <cstdint>
#include <string>
#include <vector>

#include "bench/core/bench_world.h"
#include "bench/workloads/workloads.h"

namespace covert_bench {
namespace {

class Idle final : public engine::Behaviour {
public:
    void update() override {}
};

// Does one frame of the patrol with the same steps, in the same order, as the hand-written loops,
// so that the final positions and waypoints can be compared.
class PatrolStep final : public engine::Behaviour {
public:
    void update() override {
        engine::Transform& t = transform();
        const engine::Vec3 position = t.position();
        engine::Vec3 target = waypoints[size_t(waypoint)];
        // Levelling the target with the object keeps its height unchanged: a waypoint's own y
        // affects neither the distance nor the direction.
        target.y = position.y;
        const engine::Vec3 offset = target - position;
        if (glm::length(offset) < kPatrolArrive) {
            // Arriving uses up the frame, with no move or turn until the next update. The index
            // wraps, so 3 is followed by 0.
            waypoint = (waypoint + 1) % 4;
            return;
        }
        const engine::Vec3 dir = glm::normalize(offset);
        const float dt = time().deltaTime();
        const engine::Quat rotation =
            engine::math::slerp(t.rotation(), engine::math::lookRotation(dir), dt * kPatrolTurnRate);
        t.setPositionAndRotation(position + dir * (kPatrolSpeed * dt), rotation);
    }

    std::array<engine::Vec3, 4> waypoints{};
    int waypoint = 0;
};

class TimerLoops final : public engine::Behaviour {
public:
    // Started here rather than in start() so that the scene is complete
    // before the first frame, warm-up or not.
    void onEnable() override {
        for (int i = 0; i < count; ++i) startRoutine(loop(), "timer");
    }

    // Must be set before the component is enabled: onEnable reads it once, and 0 starts no
    // routines.
    int count = 0;
    // Summed over all the loops and never reset, so a count for part of a run is the difference of
    // two readings.
    long long fired = 0;

private:
    engine::Routine loop() {
        for (;;) {
            co_await engine::Wait{m_random.range(kTimerMin, kTimerMax)};
            ++fired;
        }
    }
    // One generator shared by all the loops, so which wait a routine draws depends on the order in
    // which they resume.
    engine::Random m_random{kTimerSeed};
};

// Reports the first error the world logged, replacing one the caller had already set; with none
// logged the result passes through unchanged.
WorkloadResult finish(const BenchWorld& bench, WorkloadResult result) {
    for (const auto& e : bench.log.entries())
        if (e.level == engine::LogLevel::Error) {
            result.error = "the world logged an error: " + e.text;
            break;
        }
    return result;
}

}  // namespace

WorkloadResult runEngineEmpty(const WorkloadSize& size) {
    BenchWorld bench;
    for (int i = 0; i < size.n; ++i) bench.world->createObject("Idle " + std::to_string(i)).addComponent<Idle>();
    WorkloadResult result;
    result.loopMicroseconds = timeFrames(size, [&] { bench.world->step(kWorkloadStep); });
    return finish(bench, result);
}

WorkloadResult runEnginePatrol(const WorkloadSize& size) {
    BenchWorld bench;
    std::vector<PatrolStep*> patrol;
    patrol.reserve(size_t(size.n));
    for (int i = 0; i < size.n; ++i) {
        const PatrolStart s = patrolStart(i);
        engine::SceneObject& o = bench.world->createObject("Patrol " + std::to_string(i));
        o.transform().setPositionAndRotation(s.position, engine::math::identity());
        PatrolStep& p = o.addComponent<PatrolStep>();
        p.waypoints = s.waypoints;
        p.waypoint = s.waypoint;
        // Kept only to read the end state for the checks; bench must still be alive then.
        patrol.push_back(&p);
    }
    WorkloadResult result;
    result.loopMicroseconds = timeFrames(size, [&] { bench.world->step(kWorkloadStep); });
    PatrolChecks checks;
    for (int i = 0; i < size.n; ++i)
        checks.add(i, patrol[size_t(i)]->transform().position(), patrol[size_t(i)]->waypoint);
    result.checks = checks.text();
    return finish(bench, result);
}

WorkloadResult runEngineTimers(const WorkloadSize& size) {
    BenchWorld bench;
    // Built detached and then attached, as scene loading does, so that the
    // count is in place when onEnable starts the routines.
    std::unique_ptr<engine::SceneObject> staged = bench.world->createDetached("Timers");
    TimerLoops& timers = staged->addComponent<TimerLoops>();
    timers.count = size.n;
    bench.world->attach(std::move(staged));

    WorkloadResult result;
    long long firedBefore = 0;
    // The second callback notes the count so far, and only later wakes are checked: 500 at that
    // point and 1700 at the end give 1200.
    result.loopMicroseconds = timeFrames(
        size, [&] { bench.world->step(kWorkloadStep); }, [&] { firedBefore = timers.fired; });
    result.checks = timerChecks(timers.fired - firedBefore, size.frames);
    // loop() has no way out, so one routine per timer must still be active after the last frame.
    if (bench.world->routines().activeCount() != size_t(size.n)) result.error = "a timer routine ended";
    return finish(bench, result);
}

}  // namespace covert_bench
