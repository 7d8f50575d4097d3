// The workloads written as plain loops over plain data: what the same work
// costs without the runtime around it. The math (slerp, lookRotation) is the
// runtime's own, so the ratio measures the runtime's overhead, not a
// different quaternion routine.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <queue>
#include <vector>

#include "bench/workloads/baseline_dispatch.h"
#include "bench/workloads/workloads.h"

namespace covert_bench {
namespace {

struct Patroller {
    engine::Vec3 position;
    engine::Quat rotation;
    std::array<engine::Vec3, 4> waypoints;
    int waypoint;
};

// xorshift64* as the workload document defines it, written out again here so
// that the timers' check also catches a runtime generator that drifts from it.
class XorShift64Star {
public:
    explicit XorShift64Star(uint64_t seed) : m_state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint32_t next() {
        m_state ^= m_state >> 12;
        m_state ^= m_state << 25;
        m_state ^= m_state >> 27;
        return uint32_t((m_state * 0x2545F4914F6CDD1Dull) >> 32);
    }
    float wait() { return kTimerMin + (kTimerMax - kTimerMin) * (float(next()) / 4294967296.0f); }

private:
    uint64_t m_state;
};

// The runtime wakes a wait this close to its end on the frame that reaches
// it (see engine/time/routine.cpp); the same here keeps the fired counts
// comparable one for one.
constexpr double kWakeSlack = 1e-6;

}  // namespace

WorkloadResult runBaselineEmpty(const WorkloadSize& size) {
    std::vector<std::unique_ptr<Updatable>> objects;
    objects.reserve(size_t(size.n));
    for (int i = 0; i < size.n; ++i) objects.push_back(makeIdleUpdatable());
    WorkloadResult result;
    result.loopMicroseconds = timeFrames(size, [&] {
        for (auto& o : objects) o->update();
    });
    return result;
}

WorkloadResult runBaselinePatrol(const WorkloadSize& size) {
    std::vector<Patroller> patrol;
    patrol.reserve(size_t(size.n));
    for (int i = 0; i < size.n; ++i) {
        const PatrolStart s = patrolStart(i);
        patrol.push_back({s.position, engine::math::identity(), s.waypoints, s.waypoint});
    }
    const float dt = kWorkloadStep;
    WorkloadResult result;
    result.loopMicroseconds = timeFrames(size, [&] {
        for (Patroller& p : patrol) {
            engine::Vec3 target = p.waypoints[size_t(p.waypoint)];
            target.y = p.position.y;
            const engine::Vec3 offset = target - p.position;
            if (glm::length(offset) < kPatrolArrive) {
                p.waypoint = (p.waypoint + 1) % 4;
                continue;
            }
            const engine::Vec3 dir = glm::normalize(offset);
            p.rotation = engine::math::slerp(p.rotation, engine::math::lookRotation(dir), dt * kPatrolTurnRate);
            p.position += dir * (kPatrolSpeed * dt);
        }
    });
    PatrolChecks checks;
    for (int i = 0; i < size.n; ++i) checks.add(i, patrol[size_t(i)].position, patrol[size_t(i)].waypoint);
    result.checks = checks.text();
    return result;
}

WorkloadResult runBaselineTimers(const WorkloadSize& size) {
    struct Timer {
        double wake;
        uint64_t order;  // breaks ties in the order the waits were made
        bool operator>(const Timer& o) const { return wake != o.wake ? wake > o.wake : order > o.order; }
    };
    std::priority_queue<Timer, std::vector<Timer>, std::greater<Timer>> timers;
    XorShift64Star random(kTimerSeed);
    uint64_t order = 0;
    double now = 0;
    for (int i = 0; i < size.n; ++i) timers.push({now + double(random.wait()), order++});

    long long fired = 0, firedBefore = 0;
    WorkloadResult result;
    result.loopMicroseconds = timeFrames(
        size,
        [&] {
            now += double(kWorkloadStep);
            while (!timers.empty() && timers.top().wake <= now + kWakeSlack) {
                timers.pop();
                ++fired;
                timers.push({now + double(random.wait()), order++});
            }
        },
        [&] { firedBefore = fired; });
    result.checks = timerChecks(fired - firedBefore, size.frames);
    return result;
}

WorkloadResult runBaselineTimersWheel(const WorkloadSize& size) {
    // The least a timer can cost: a bare hashed wheel with one bucket per
    // frame, each timer a counter of wheel turns still to wait. It fires in
    // frame steps and in no particular order within a frame, so its fired
    // count is not held to the others'.
    constexpr int kSlots = 256;  // more frames than the longest wait, so no timer waits a whole turn
    struct Timer {
        uint32_t id;
        uint32_t turns;
    };
    std::vector<std::vector<Timer>> wheel(kSlots);
    XorShift64Star random(kTimerSeed);
    long long frame = 0;
    auto schedule = [&](uint32_t id, float seconds) {
        const long long frames = std::max(1LL, (long long)std::ceil(seconds / kWorkloadStep));
        wheel[size_t((frame + frames) % kSlots)].push_back({id, uint32_t((frames - 1) / kSlots)});
    };
    for (int i = 0; i < size.n; ++i) schedule(uint32_t(i), random.wait());

    long long fired = 0, firedBefore = 0;
    std::vector<Timer> due;
    WorkloadResult result;
    result.loopMicroseconds = timeFrames(
        size,
        [&] {
            ++frame;
            std::vector<Timer>& slot = wheel[size_t(frame % kSlots)];
            due.swap(slot);
            for (const Timer& t : due) {
                if (t.turns > 0) {
                    slot.push_back({t.id, t.turns - 1});
                    continue;
                }
                ++fired;
                schedule(t.id, random.wait());
            }
            due.clear();
        },
        [&] { firedBefore = fired; });
    result.checks = timerChecks(fired - firedBefore, size.frames);
    return result;
}

}  // namespace covert_bench
