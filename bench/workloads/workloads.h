// The frame workloads of the runtime's benchmarks: three scenes (empty,
// patrol, timers) run through the runtime, and the same work written as
// plain loops (the baselines), so that each pair can be set side by side as
// a ratio measured in one run.
//
// Every run builds its scene, runs `warmup` frames, then times `frames`
// frames with one steady-clock stamp before the first and one after the
// last. Frames are 1/60 s with a time scale of 1, on one thread.
#pragma once

#include <array>
#include <chrono>
#include <string>

#include "engine/core/math.h"

namespace covert_bench {

struct WorkloadSize {
    int n = 0;
    int frames = 0;
    int warmup = 0;
};

struct WorkloadResult {
    double loopMicroseconds = 0;
    std::string checks;  // empty, or "key=value ..." to compare across runs
    std::string error;   // set when the run went wrong; its timing is void
};

inline constexpr float kWorkloadStep = 1.0f / 60.0f;

// Runs the warm-up frames, calls beforeMeasuring (outside the timing), then
// returns the microseconds the measured frames took, stamped before the first
// and after the last.
template <class Frame, class Mark>
double timeFrames(const WorkloadSize& size, Frame&& frame, Mark&& beforeMeasuring) {
    for (int i = 0; i < size.warmup; ++i) frame();
    beforeMeasuring();
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < size.frames; ++i) frame();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(end - begin).count();
}
template <class Frame>
double timeFrames(const WorkloadSize& size, Frame&& frame) {
    return timeFrames(size, frame, [] {});
}

// Through the runtime (engine_workloads.cpp).
WorkloadResult runEngineEmpty(const WorkloadSize& size);
WorkloadResult runEnginePatrol(const WorkloadSize& size);
WorkloadResult runEngineTimers(const WorkloadSize& size);

// Hand-written (baseline_workloads.cpp).
WorkloadResult runBaselineEmpty(const WorkloadSize& size);
WorkloadResult runBaselinePatrol(const WorkloadSize& size);
WorkloadResult runBaselineTimers(const WorkloadSize& size);
// The patrol with its own float math instead of the runtime's
// (baseline_plain_patrol.cpp).
WorkloadResult runPlainPatrol(const WorkloadSize& size);
// The timers on a bare wheel of frame slots, no ordering within a frame.
WorkloadResult runBaselineTimersWheel(const WorkloadSize& size);

// --- What the two sides share: the patrol layout and the checks' formats ---------

struct PatrolStart {
    engine::Vec3 position;
    std::array<engine::Vec3, 4> waypoints;
    int waypoint = 0;
};

// Object i of the patrol: a 100-wide grid 1.5 apart, each object walking a
// 10 x 10 square around its own grid point at one of seven heights.
inline PatrolStart patrolStart(int i) {
    const engine::Vec3 base(float(i % 100) * 1.5f - 75.0f, 0.0f, float(i / 100) * 1.5f - 75.0f);
    PatrolStart s;
    s.position = base + engine::Vec3(0.0f, float(i % 7) * 0.25f, 0.0f);
    s.waypoints = {base + engine::Vec3(5, 0, 5), base + engine::Vec3(-5, 0, 5), base + engine::Vec3(-5, 0, -5),
                   base + engine::Vec3(5, 0, -5)};
    s.waypoint = i % 4;
    return s;
}

inline constexpr float kPatrolArrive = 0.3f;
inline constexpr float kPatrolSpeed = 3.0f;
inline constexpr float kPatrolTurnRate = 6.0f;

// Folds one object's end state into the checks; call in index order.
struct PatrolChecks {
    double position = 0;
    long long waypoints = 0;
    void add(int i, const engine::Vec3& p, int waypoint) {
        position += double(p.x) + 2.0 * double(p.z);
        waypoints += (long long)waypoint * (i % 5 + 1);
    }
    std::string text() const;
};

std::string timerChecks(long long fired, int frames);

// The timers' waits: uniform between these, in seconds of game time.
inline constexpr float kTimerMin = 0.1f;
inline constexpr float kTimerMax = 2.0f;
inline constexpr unsigned long long kTimerSeed = 12345;

}  // namespace covert_bench
