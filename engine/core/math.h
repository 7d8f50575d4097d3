// Math the runtime and the game share, on glm.
//
// Conventions (docs/conventions.md): y up, z forward, x right (left-handed, as
// mainstream engines). Euler angles are degrees (x, y, z), applied z first,
// then x, then y: rotation = Ry * Rx * Rz.
#pragma once

#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

namespace math {

inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kRight{1, 0, 0};

Quat identity();
Quat fromEuler(const Vec3& degrees);
// Angles in [0, 360), as an editor shows them.
Vec3 toEuler(const Quat& q);
Quat angleAxis(float degrees, const Vec3& axis);
// The rotation whose forward (+z) is `forward` and whose up is as near `up`
// as it can be. Identity for a zero forward.
Quat lookRotation(const Vec3& forward, const Vec3& up = kUp);
// The same for a forward of unit length, for callers that have normalised it
// anyway: for any v but a near-zero one, lookRotation(v) is
// lookRotationUnit(glm::normalize(v)) to the bit.
Quat lookRotationUnit(const Vec3& forward, const Vec3& up = kUp);
// Spherical interpolation the shorter way round, t clamped to 0..1.
Quat slerp(const Quat& a, const Quat& b, float t);

float clamp(float value, float lo, float hi);
float clamp01(float value);
float lerp(float a, float b, float t);  // t clamped to 0..1
float lerpUnclamped(float a, float b, float t);
Vec2 lerp(const Vec2& a, const Vec2& b, float t);
Vec3 lerp(const Vec3& a, const Vec3& b, float t);
// Interpolates angles in degrees the shorter way round.
float lerpAngle(float a, float b, float t);
// The difference b - a in degrees, wrapped to (-180, 180].
float deltaAngle(float a, float b);
float moveTowards(float current, float target, float maxDelta);
Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta);
// Halves round to the even neighbour (2.5 gives 2, 3.5 gives 4).
int roundToInt(float value);
// Zero vector stays zero rather than becoming NaN.
Vec3 normalizeSafe(const Vec3& v);

// --- Inline: behaviours call these for every moving object every frame, and a
// call boundary costs them more than their arithmetic.

inline Quat lookRotation(const Vec3& forward, const Vec3& up) {
    // Squared lengths against squared thresholds, and one reciprocal square
    // root per normalisation: patrols and aiming call this every frame.
    const float forward2 = glm::dot(forward, forward);
    if (forward2 < 1e-12f) return Quat(1, 0, 0, 0);
    return lookRotationUnit(forward * (1.0f / std::sqrt(forward2)), up);
}

inline Quat lookRotationUnit(const Vec3& z, const Vec3& up) {
    Vec3 x = glm::cross(up, z);
    float x2 = glm::dot(x, x);
    if (x2 < 1e-12f) {
        // Looking straight along `up`: any right vector will do; pick a stable one.
        x = glm::cross(std::abs(z.z) < 0.9f ? kForward : kRight, z);
        x2 = glm::dot(x, x);
    }
    x *= 1.0f / std::sqrt(x2);
    const Vec3 y = glm::cross(z, x);
    // The quaternion of the basis (columns x, y, z). The branch on the largest
    // diagonal term keeps the square root away from zero. An orthonormal
    // basis gives a unit quaternion to float precision.
    const float trace = x.x + y.y + z.z;
    if (trace > 0) {
        const float s = 0.5f / std::sqrt(trace + 1.0f);
        return Quat(0.25f / s, (y.z - z.y) * s, (z.x - x.z) * s, (x.y - y.x) * s);
    }
    if (x.x > y.y && x.x > z.z) {
        const float s = 2.0f * std::sqrt(1.0f + x.x - y.y - z.z);
        return Quat((y.z - z.y) / s, 0.25f * s, (y.x + x.y) / s, (z.x + x.z) / s);
    }
    if (y.y > z.z) {
        const float s = 2.0f * std::sqrt(1.0f + y.y - x.x - z.z);
        return Quat((z.x - x.z) / s, (y.x + x.y) / s, 0.25f * s, (z.y + y.z) / s);
    }
    const float s = 2.0f * std::sqrt(1.0f + z.z - x.x - y.y);
    return Quat((x.y - y.x) / s, (z.x + x.z) / s, (z.y + y.z) / s, 0.25f * s);
}

inline Quat slerp(const Quat& a, const Quat& b, float t) {
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    // Written on the components: glm's quaternion operators go through
    // temporaries that cost more than the trigonometry here.
    float c = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    float sign = 1.0f;
    if (c < 0.0f) {
        c = -c;
        sign = -1.0f;
    }
    float wa = 1.0f - t, wb = t;
    const bool near = !(1.0f - c > 1e-5f);
    if (!near) {
        const float angle = std::acos(c);
        const float inverseSine = 1.0f / std::sin(angle);
        wa = std::sin(wa * angle) * inverseSine;
        wb = std::sin(wb * angle) * inverseSine;
    }
    wb *= sign;
    Quat q(wa * a.w + wb * b.w, wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z);
    // Unit ends give a unit result along the arc; nearly equal ends blend
    // straight (the sine is too small to divide by), which needs scaling.
    return near ? glm::normalize(q) : q;
}

}  // namespace math
}  // namespace engine
