/*
 * Pins down the conventions of the math helpers: which way each Euler angle turns, the range
 * angles read back in, and how interpolation and rounding settle their edge cases. Angles are in
 * degrees. Rotations are mostly compared by what they do to a direction or by a dot product, since
 * different angles can describe one rotation.
 */
#include "engine/core/math.h"

#include <gtest/gtest.h>

namespace {

using engine::Quat;
using engine::Vec3;
namespace math = engine::math;

void expectNear(const Vec3& a, const Vec3& b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(Math, EulerAnglesTurnForwardAsTheConventionsSay) {
    struct Case {
        Vec3 euler;
        Vec3 forward;
    };
    // The last case combines two angles: a pitch of 45 tips forward to (0, -0.707, 0.707), and the
    // half turn about y then makes its z -0.707.
    const Case cases[] = {
        {{0, 90, 0}, {1, 0, 0}},                              // a positive turn about y takes forward to the right
        {{0, -90, 0}, {-1, 0, 0}}, {{90, 0, 0}, {0, -1, 0}},  // a positive pitch looks down
        {{0, 0, 90}, {0, 0, 1}},                              // roll leaves forward alone
        {{90, 90, 0}, {0, -1, 0}}, {{45, 180, 0}, {0, -0.70710678f, -0.70710678f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        expectNear(math::fromEuler(c.euler) * math::kForward, c.forward);
    }
    // z is applied first, then x, then y: rolling then turning keeps up tilted sideways.
    expectNear(math::fromEuler({0, 90, 90}) * math::kUp, {0, 0, 1});
}

TEST(Math, EulerAnglesReadBackAsTheyWereSet) {
    const Vec3 cases[] = {{10, 20, 30}, {350, 5, 180}, {0, 270, 0}, {80, 0, 45}, {12.428f, 180, 0}};
    for (const Vec3& e : cases) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        Vec3 back = math::toEuler(math::fromEuler(e));
        Quat a = math::fromEuler(e), b = math::fromEuler(back);
        // q and -q are the same rotation, so the absolute value of the dot product is what must be
        // 1.
        EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f) << "the same rotation";
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
    }
}

TEST(Math, LookRotationPointsForwardAndKeepsUp) {
    // Straight up, and almost straight down, are where a cross product with the up axis vanishes
    // or nearly does.
    const Vec3 directions[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {0, 1, 0}, {0, -1, 0.001f}};
    for (const Vec3& d : directions) {
        Quat q = math::lookRotation(d);
        expectNear(q * math::kForward, glm::normalize(d));
        EXPECT_GE((q * math::kUp).y, -1e-4f) << "up stays on the upper side";
    }
    // A zero vector cannot be normalized and points nowhere, so the answer is no rotation at all.
    EXPECT_EQ(math::lookRotation(Vec3(0)), math::identity());
}

TEST(Math, InterpolationTakesTheShorterWayRound) {
    // The way from 350 to 10 is +20 through zero, so halfway is 350 + 10 = 360, which is not
    // wrapped back to 0.
    EXPECT_NEAR(math::lerpAngle(350, 10, 0.5f), 360.0f, 1e-4f);
    EXPECT_NEAR(math::deltaAngle(350, 10), 20.0f, 1e-4f);
    EXPECT_NEAR(math::deltaAngle(10, 350), -20.0f, 1e-4f);
    // These two are 20 degrees apart through 180 but 340 through 0, so the midpoint has to be 180.
    Quat a = math::fromEuler({0, 170, 0});
    Quat b = math::fromEuler({0, -170, 0});
    Vec3 half = math::toEuler(math::slerp(a, b, 0.5f));
    EXPECT_NEAR(half.y, 180.0f, 1e-3f);
    EXPECT_EQ(math::slerp(a, b, 2.0f), math::slerp(a, b, 1.0f)) << "t is clamped";
}

TEST(Math, RoundingSendsHalvesToTheEvenNeighbour) {
    const std::pair<float, int> cases[] = {{2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {2.4f, 2}, {2.6f, 3}, {0.5f, 0}};
    for (auto [value, expected] : cases) EXPECT_EQ(math::roundToInt(value), expected) << value;
}

}  // namespace
