// The light map's layout: every face of the static world gets texels of its
// own at the chosen size, apart from every other renderer's by the padding,
// facing the way it did, and what cannot fit is left out, not squeezed.
#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "client/light_map.h"
#include "client_fixture.h"

namespace client_test {
namespace {

using covert::client::LightMapLayout;
using covert::client::LightMapLimits;
using covert::client::LightMapSource;
using covert::client::MeshData;
using covert::client::primitiveMesh;
using engine::Mat4;
using engine::Vec2;
using engine::Vec3;

struct Box {
    Vec2 lo{1e30f}, hi{-1e30f};
};

// Each triangle's bounds in texels.
std::vector<Box> texelBoxes(const LightMapLayout& l, const LightMapLayout::Part& part) {
    std::vector<Box> boxes;
    for (uint32_t i = part.firstTriangleIndex; i < part.firstTriangleIndex + part.triangleIndexCount; i += 3) {
        Box b;
        for (int k = 0; k < 3; ++k) {
            const Vec2 t = l.vertices[l.triangles[i + k]].uv * Vec2(float(l.width), float(l.height));
            b.lo = glm::min(b.lo, t);
            b.hi = glm::max(b.hi, t);
        }
        boxes.push_back(b);
    }
    return boxes;
}

float gap(const Box& a, const Box& b) {
    return std::max({b.lo.x - a.hi.x, a.lo.x - b.hi.x, b.lo.y - a.hi.y, a.lo.y - b.hi.y});
}

class LightMapLayoutOf : public ::testing::Test {
protected:
    MeshData cube = primitiveMesh(engine::MeshShape::Cube);
    MeshData cylinder = primitiveMesh(engine::MeshShape::Cylinder);
    MeshData sphere = primitiveMesh(engine::MeshShape::Sphere);
    static Mat4 placed(Vec3 at, Vec3 scale, float yaw = 0) {
        return glm::scale(glm::rotate(glm::translate(Mat4(1), at), glm::radians(yaw), Vec3(0, 1, 0)), scale);
    }
    // A room's worth: a floor, walls (one turned, one mirrored), a pillar and a ball.
    std::vector<LightMapSource> room() {
        return {{&cube, placed({0, -0.05f, 0}, {12, 0.1f, 9})},   {&cube, placed({0, 1.5f, 4.5f}, {12, 3, 0.2f})},
                {&cube, placed({-6, 1.5f, 0}, {9, 3, 0.2f}, 90)}, {&cube, placed({6, 1.5f, 0}, {-9, 3, 0.2f}, 90)},
                {&cylinder, placed({2, 1, 1}, {0.6f, 1, 0.6f})},  {&sphere, placed({-2, 0.5f, -1}, {1, 1, 1})}};
    }
};

TEST_F(LightMapLayoutOf, ARoomGivesEveryFaceItsOwnTexelsAtTheChosenSize) {
    const auto sources = room();
    const LightMapLimits limits;
    const LightMapLayout l = covert::client::layoutLightMap(sources, limits);
    ASSERT_GT(l.width, 0);
    EXPECT_LE(std::max(l.width, l.height), limits.maxSize);
    EXPECT_GE(l.texel, limits.finestTexel);
    ASSERT_EQ(l.parts.size(), sources.size());
    EXPECT_TRUE(std::all_of(l.placed.begin(), l.placed.end(), [](bool p) { return p; }));

    std::vector<std::vector<Box>> boxes;
    for (const auto& part : l.parts) boxes.push_back(texelBoxes(l, part));
    // Apart from every other renderer's by the padding on both sides, so
    // filtering at one's edge never reads another's light.
    for (size_t a = 0; a < boxes.size(); ++a)
        for (size_t b = a + 1; b < boxes.size(); ++b)
            for (const Box& x : boxes[a])
                for (const Box& y : boxes[b])
                    ASSERT_GE(gap(x, y), float(2 * limits.padding)) << "parts " << a << " and " << b;

    for (const auto& part : l.parts) {
        const bool flat = sources[part.source].mesh == &cube;
        for (uint32_t i = part.firstTriangleIndex; i < part.firstTriangleIndex + part.triangleIndexCount; i += 3) {
            const auto& p0 = l.vertices[l.triangles[i]];
            const auto& p1 = l.vertices[l.triangles[i + 1]];
            const auto& p2 = l.vertices[l.triangles[i + 2]];
            // Counter-clockwise from the front, a mirrored wall's too: the
            // winding's cross product points into the surface.
            const Vec3 cross = glm::cross(p1.position - p0.position, p2.position - p0.position);
            EXPECT_LT(glm::dot(cross, p0.normal + p1.normal + p2.normal), 0) << "part " << part.source;
            // A flat face keeps its shape: one texel a texel's size of it.
            const Vec2 scale(float(l.width), float(l.height));
            const Vec2 e1 = (p1.uv - p0.uv) * scale, e2 = (p2.uv - p0.uv) * scale;
            const float texels = std::abs(e1.x * e2.y - e1.y * e2.x) * 0.5f;
            const float expected = glm::length(cross) * 0.5f / (l.texel * l.texel);
            if (flat)
                EXPECT_NEAR(texels, expected, expected * 1e-3f + 1e-3f);
            else
                EXPECT_LE(texels, expected * 1.001f + 1e-3f) << "a curved chart is projected, never enlarged";
        }
    }
}

TEST_F(LightMapLayoutOf, WhatCannotFitEvenCoarselyIsLeftOutAndTheRestKept) {
    auto sources = room();
    // A hundred-metre track: too long for the atlas at the coarsest texel.
    sources.push_back({&cube, placed({0, 0, 60}, {300, 0.1f, 8})});
    LightMapLimits limits;
    limits.maxSize = 512;
    const LightMapLayout l = covert::client::layoutLightMap(sources, limits);
    ASSERT_EQ(l.placed.size(), sources.size());
    EXPECT_FALSE(l.placed.back());
    EXPECT_EQ(l.parts.size(), sources.size() - 1);
    EXPECT_LE(std::max(l.width, l.height), limits.maxSize);
    EXPECT_LE(l.texel, limits.coarsestTexel);
    // The room alone needs coarser texels in the smaller atlas, not fewer renderers.
    for (size_t i = 0; i + 1 < sources.size(); ++i) EXPECT_TRUE(l.placed[i]) << i;
    EXPECT_GT(l.texel, limits.finestTexel);
}

}  // namespace
}  // namespace client_test
