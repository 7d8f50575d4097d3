// Math the runtime and the game share, on glm.
//
// Conventions (docs/conventions.md): y up, z forward, x right (left-handed, as
// mainstream engines). Euler angles are degrees (x, y, z), applied z first,
// then x, then y: rotation = Ry * Rx * Rz.
#pragma once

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

}  // namespace math
}  // namespace engine
