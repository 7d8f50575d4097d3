// MeshRenderer: what a renderer draws for an object, as plain data: one of
// the built-in shapes or a mesh asset, in one colour, with the object's
// transform. SkinnedMeshRenderer is the same for animated characters (the
// front end poses them from the object's Animator).
#pragma once

#include <string>

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {

enum class MeshShape { Cube, Sphere, Capsule, Cylinder, Plane, Quad, Mesh };

template <>
struct EnumNames<MeshShape> {
    static std::vector<std::pair<std::string, int>> names() {
        return {{"Cube", 0}, {"Sphere", 1}, {"Capsule", 2}, {"Cylinder", 3}, {"Plane", 4}, {"Quad", 5}, {"Mesh", 6}};
    }
};

class MeshRenderer : public Component {
public:
    // The built-in shapes are unit sized about the object's origin (a cube
    // of side 1, a sphere of diameter 1, a capsule and cylinder 2 high, a
    // plane 10 × 10 facing up, a quad 1 × 1 facing -z), scaled by the
    // transform.
    MeshShape shape = MeshShape::Cube;
    std::string mesh;  // asset path below assets/, used when shape is Mesh
    Color color;
    // Drawn at its full colour whatever the lights: lamps, laser beams,
    // screens. With alpha below 1 it reads as a faint glow.
    bool emissive = false;

    static void reflect(TypeBuilder<MeshRenderer>& t) {
        t.name("MeshRenderer")
            .base<Component>()
            .field("shape", &MeshRenderer::shape)
            .field("mesh", &MeshRenderer::mesh)
            .field("color", &MeshRenderer::color)
            .field("emissive", &MeshRenderer::emissive);
    }
};

class SkinnedMeshRenderer : public MeshRenderer {
public:
    static void reflect(TypeBuilder<SkinnedMeshRenderer>& t) { t.name("SkinnedMeshRenderer").base<MeshRenderer>(); }
};

}  // namespace engine
