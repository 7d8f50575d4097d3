// The light map's layout: the static world's triangles in world space, each
// face given texture coordinates of its own in one atlas, for the light
// that never changes to be baked into once at load (scene_renderer.cpp
// draws the bake and the world from what this lays out).
//
// Faces are grouped into charts: triangles of one renderer that touch and
// face the same way (the same dominant axis), projected onto the plane their
// mean normal faces, so a flat face keeps its shape exactly and a curved one
// (a cylinder's side) is laid in a few gently stretched pieces. Charts are
// packed on shelves, tallest first, with `padding` empty texels round each
// so that filtering never reads a neighbour's light. The texel size is the
// finest of `finestTexel` growing by quarters up to `coarsestTexel` at which
// everything fits in `maxSize` x `maxSize`; a renderer with a face too large
// even at the coarsest size (an open level's hundred-metre track) is left
// out, to be lit as a moving thing is.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "client/meshes.h"
#include "engine/core/math.h"

namespace covert::client {

struct LightMapSource {
    const MeshData* mesh = nullptr;
    engine::Mat4 model{1};
    engine::Vec4 color{1};  // times each vertex's own
};

struct LightMapVertex {
    engine::Vec3 position;  // world
    engine::Vec3 normal;    // world, of unit length
    engine::Vec4 color;
    engine::Vec2 uv;     // in the atlas, 0..1
    engine::Vec3 local;  // the mesh's own position and normal, for textures laid on the object's axes
    engine::Vec3 localNormal;
};

struct LightMapLimits {
    int maxSize = 2048;
    float finestTexel = 0.04f;  // metres
    float coarsestTexel = 0.12f;
    int padding = 2;
};

struct LightMapLayout {
    int width = 0, height = 0;  // texels; 0: nothing was laid out
    float texel = 0;            // metres per texel
    size_t charts = 0;
    std::vector<LightMapVertex> vertices;
    std::vector<uint32_t> triangles;  // three indices each, counter-clockwise seen from the front
    std::vector<uint32_t> edges;      // two each: every triangle's sides, to cover texels a thin face misses
    // One per source laid out, in the order given: its ranges in the lists above.
    struct Part {
        size_t source = 0;
        uint32_t firstTriangleIndex = 0, triangleIndexCount = 0;
        uint32_t firstEdgeIndex = 0, edgeIndexCount = 0;
        engine::Vec3 min{0}, max{0};  // world bounds
    };
    std::vector<Part> parts;
    std::vector<bool> placed;  // per source: false when left out
};

LightMapLayout layoutLightMap(std::span<const LightMapSource> sources, const LightMapLimits& limits = {});

}  // namespace covert::client
