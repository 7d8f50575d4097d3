// Culling against a view: the planes of a view-projection's frustum and
// whether a bounding sphere lies inside them.
#pragma once

#include <array>

#include <glm/glm.hpp>

#include "engine/core/math.h"

namespace covert::client {

// The six planes of a view's frustum, each (normal, offset) with the inside
// where dot(normal, p) + offset >= 0.
inline std::array<engine::Vec4, 6> frustumPlanes(const engine::Mat4& m) {
    const engine::Vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]), row1(m[0][1], m[1][1], m[2][1], m[3][1]),
        row2(m[0][2], m[1][2], m[2][2], m[3][2]), row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    std::array<engine::Vec4, 6> planes{row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
    for (engine::Vec4& p : planes) p /= glm::length(engine::Vec3(p));
    return planes;
}

inline bool sphereVisible(const std::array<engine::Vec4, 6>& planes, const engine::Vec4& sphere) {
    for (const engine::Vec4& p : planes)
        if (glm::dot(engine::Vec3(p), engine::Vec3(sphere)) + p.w < -sphere.w) return false;
    return true;
}

}  // namespace covert::client
