// The patrol as the shortest honest program would write it: a contiguous
// array of plain structs and its own float math, sharing nothing with the
// runtime (not glm, not engine::math). Where the other patrol baseline tells
// the runtime's overhead around the same math, this one tells what the whole
// frame costs against hand-written code, math included.
#include <cmath>
#include <vector>

#include "bench/workloads/workloads.h"

namespace covert_bench {
namespace {

struct V3 {
    float x, y, z;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float length(V3 a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
V3 normalized(V3 a) {
    const float l = length(a);
    return l > 0 ? a * (1.0f / l) : V3{0, 0, 0};
}

struct Q {
    float x, y, z, w;
};

// The rotation whose +z is `forward` and whose +y is as near world up as it
// can be: build the basis, then read the quaternion off the matrix (the
// branch on the largest diagonal keeps the square root well away from 0).
Q lookAlong(V3 forward) {
    const V3 z = normalized(forward);
    const V3 x = normalized(cross(V3{0, 1, 0}, z));
    const V3 y = cross(z, x);
    // Columns x, y, z; m[row][column].
    const float m00 = x.x, m01 = y.x, m02 = z.x;
    const float m10 = x.y, m11 = y.y, m12 = z.y;
    const float m20 = x.z, m21 = y.z, m22 = z.z;
    const float trace = m00 + m11 + m22;
    Q q;
    if (trace > 0) {
        const float s = 0.5f / std::sqrt(trace + 1.0f);
        q = {(m21 - m12) * s, (m02 - m20) * s, (m10 - m01) * s, 0.25f / s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = 2.0f * std::sqrt(1.0f + m00 - m11 - m22);
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = 2.0f * std::sqrt(1.0f + m11 - m00 - m22);
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = 2.0f * std::sqrt(1.0f + m22 - m00 - m11);
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q;
}

// Along the great circle the shorter way round; nearly equal ends blend
// linearly, where the sine of the angle is too small to divide by.
Q slerp(Q a, Q b, float t) {
    float c = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (c < 0) {
        c = -c;
        b = {-b.x, -b.y, -b.z, -b.w};
    }
    float wa = 1.0f - t, wb = t;
    if (1.0f - c > 1e-5f) {
        const float angle = std::acos(c);
        const float s = std::sin(angle);
        wa = std::sin(wa * angle) / s;
        wb = std::sin(wb * angle) / s;
    }
    return {wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w};
}

struct Walker {
    V3 position;
    Q rotation;
    V3 waypoints[4];
    int waypoint;
};

V3 plain(const engine::Vec3& v) { return {v.x, v.y, v.z}; }

}  // namespace

WorkloadResult runPlainPatrol(const WorkloadSize& size) {
    std::vector<Walker> walkers;
    walkers.reserve(size_t(size.n));
    for (int i = 0; i < size.n; ++i) {
        const PatrolStart s = patrolStart(i);
        walkers.push_back({plain(s.position),
                           {0, 0, 0, 1},
                           {plain(s.waypoints[0]), plain(s.waypoints[1]), plain(s.waypoints[2]), plain(s.waypoints[3])},
                           s.waypoint});
    }
    const float dt = kWorkloadStep;
    WorkloadResult result;
    result.loopMicroseconds = timeFrames(size, [&] {
        for (Walker& w : walkers) {
            const V3 waypoint = w.waypoints[w.waypoint];
            const V3 offset = V3{waypoint.x, w.position.y, waypoint.z} - w.position;
            if (length(offset) < kPatrolArrive) {
                w.waypoint = (w.waypoint + 1) % 4;
                continue;
            }
            const V3 dir = normalized(offset);
            w.rotation = slerp(w.rotation, lookAlong(dir), dt * kPatrolTurnRate);
            w.position = w.position + dir * (kPatrolSpeed * dt);
        }
    });
    PatrolChecks checks;
    for (int i = 0; i < size.n; ++i) {
        const Walker& w = walkers[size_t(i)];
        checks.add(i, engine::Vec3(w.position.x, w.position.y, w.position.z), w.waypoint);
    }
    result.checks = checks.text();
    return result;
}

}  // namespace covert_bench
