// The humanoid rig every character look shares: the bones, their rest
// offsets, and a pose as one rotation per bone plus the hips' offset.
//
// Everything here is in glTF's own frame (right-handed, y up, the character
// facing +z, so its left hand is on +x); the runtime's loader turns it into
// the game's frame.
#pragma once

#include <array>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace modelgen {

enum Bone {
    Hips,
    Spine,
    Chest,
    Neck,
    Head,
    LeftUpperArm,
    LeftLowerArm,
    LeftHand,
    RightUpperArm,
    RightLowerArm,
    RightHand,
    LeftUpperLeg,
    LeftLowerLeg,
    LeftFoot,
    RightUpperLeg,
    RightLowerLeg,
    RightFoot,
    kBoneCount
};

struct BoneInfo {
    const char* name;
    int parent;
    glm::vec3 offset;  // from the parent's joint, at rest
};

const std::array<BoneInfo, kBoneCount>& bones();
// The joint's position in the model at rest.
glm::vec3 restPosition(int bone);

// A pose: each bone's rotation relative to its rest, as angles in degrees
// about the bone's x, y and z axes (applied z, then x, then y), and where
// the hips sit relative to their rest.
//
// Signs, for a figure facing +z: x turns an upright segment (spine, neck,
// head) forwards and a hanging one (arm, leg) backwards; y turns the front
// towards the figure's left; z tips a hanging left limb outwards and a
// hanging right limb inwards.
struct Pose {
    std::array<glm::vec3, kBoneCount> angles{};
    glm::vec3 hips{0.0f};

    static Pose lerp(const Pose& a, const Pose& b, float t);
};

glm::quat rotationOf(const glm::vec3& degrees);

}  // namespace modelgen
