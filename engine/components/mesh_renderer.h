// MeshRenderer: what a renderer draws for an object, as plain data: one of
// the built-in shapes or a mesh asset, in one colour, with the object's
// transform. SkinnedMeshRenderer draws a character's model instead, posed
// from its Animator or legacy Animation.
#pragma once

#include <string>

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {

enum class MeshShape { Cube, Sphere, Capsule, Cylinder, Plane, Quad, Mesh };

// How a renderer's texture is laid: from the world (walls and floors keep
// their tiles' size however they are scaled) or from the object's own axes,
// one tile centred on its origin (a decal: a bullet hole on a quad).
enum class TextureSpace { World, Object };

template <>
struct EnumNames<TextureSpace> {
    static std::vector<std::pair<std::string, int>> names() { return {{"World", 0}, {"Object", 1}}; }
};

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
    Color color;       // tints the texture
    // The material: a picture below assets/ ("textures/brick.png") laid on
    // the surface from the world, textureScale metres to a tile, and an
    // optional normal map in the same layout. Empty: the plain colour.
    std::string texture;
    std::string normalMap;
    float textureScale = 1;
    TextureSpace textureSpace = TextureSpace::World;
    // Drawn at its full colour whatever the lights: lamps, laser beams,
    // screens. With alpha below 1 it reads as a faint glow.
    bool emissive = false;

    static void reflect(TypeBuilder<MeshRenderer>& t) {
        t.name("MeshRenderer")
            .base<Component>()
            .field("shape", &MeshRenderer::shape)
            .field("mesh", &MeshRenderer::mesh)
            .field("color", &MeshRenderer::color)
            .field("texture", &MeshRenderer::texture)
            .field("normalMap", &MeshRenderer::normalMap)
            .field("textureScale", &MeshRenderer::textureScale)
            .field("textureSpace", &MeshRenderer::textureSpace)
            .field("emissive", &MeshRenderer::emissive);
    }
};

class Animator;
class Animation;
struct ClipBlend;

class SkinnedMeshRenderer : public MeshRenderer {
public:
    // A glTF binary below assets/ ("models/guard.glb"): the skinned mesh in
    // its materials' colours, tinted by `color`, and the clips that pose it.
    // Without one (or when it cannot be read) the front end draws `shape`.
    std::string model;

    // What poses the figure: the nearest object, from this one up through
    // its parents, that carries an Animator or an Animation. On one object,
    // an enabled Animator with a state wins over the Animation.
    const Animator* poseAnimator() const;
    const Animation* poseAnimation() const;
    // The clips to show now; an empty clip (nothing poses it) is the rest pose.
    ClipBlend clipBlend() const;

    static void reflect(TypeBuilder<SkinnedMeshRenderer>& t) {
        t.name("SkinnedMeshRenderer").base<MeshRenderer>().field("model", &SkinnedMeshRenderer::model);
    }

private:
    void findSource(const Animator*& animator, const Animation*& animation) const;
};

}  // namespace engine
