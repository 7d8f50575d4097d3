// The shapes a MeshRenderer names, as triangle lists for the GPU, and mesh
// assets in the collision meshes' file format.
//
// Sizes are the ones engine/components/mesh_renderer.h promises (a cube of
// side 1, a sphere of diameter 1, a capsule and a cylinder 2 high and 1
// across, a plane 10 x 10 facing up, a quad 1 x 1 facing -z). Triangles are
// counter-clockwise seen from their front, as the collision meshes are; in
// this left-handed space that makes cross(b - a, c - a) point into the
// surface, away from the normal.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/components/mesh_renderer.h"
#include "engine/core/math.h"

namespace covert::client {

struct MeshVertex {
    engine::Vec3 position;
    engine::Vec3 normal;
    engine::Vec4 color;  // the part's own colour (a prop model's materials), times the renderer's
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;  // three per triangle
};

// The built-in shape; empty for MeshShape::Mesh.
MeshData primitiveMesh(engine::MeshShape shape);

// A mesh file: {"vertices": [[x, y, z], ...], "triangles": [i0, i1, i2, ...]},
// drawn with flat faces, or a glTF binary model (a prop, .glb) in its bind
// pose with its materials' colours. False with a reason naming the file.
bool loadMeshFile(const std::filesystem::path& file, MeshData& out, std::string& error);

}  // namespace covert::client
