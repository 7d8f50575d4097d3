/*
 * Holds the skeleton's bone table and the sums on it: rest positions, blending of poses, and
 * turning a pose's angles into quaternions.
 */
#include "rig.h"

namespace modelgen {

// Rows are looked up by bone number, so their order must match the Bone values. Offsets run from
// the parent's joint.
const std::array<BoneInfo, kBoneCount>& bones() {
    // About 1.8 tall with the feet on y = 0.
    static const std::array<BoneInfo, kBoneCount> table = {{
        {"Hips", -1, {0.0f, 0.95f, 0.0f}},
        {"Spine", Hips, {0.0f, 0.12f, 0.0f}},
        {"Chest", Spine, {0.0f, 0.18f, 0.0f}},
        {"Neck", Chest, {0.0f, 0.25f, 0.0f}},
        {"Head", Neck, {0.0f, 0.09f, 0.0f}},
        {"LeftUpperArm", Chest, {0.215f, 0.21f, 0.0f}},
        {"LeftLowerArm", LeftUpperArm, {0.0f, -0.28f, 0.0f}},
        {"LeftHand", LeftLowerArm, {0.0f, -0.25f, 0.0f}},
        {"RightUpperArm", Chest, {-0.215f, 0.21f, 0.0f}},
        {"RightLowerArm", RightUpperArm, {0.0f, -0.28f, 0.0f}},
        {"RightHand", RightLowerArm, {0.0f, -0.25f, 0.0f}},
        {"LeftUpperLeg", Hips, {0.095f, -0.06f, 0.0f}},
        {"LeftLowerLeg", LeftUpperLeg, {0.0f, -0.42f, 0.0f}},
        {"LeftFoot", LeftLowerLeg, {0.0f, -0.39f, 0.0f}},
        {"RightUpperLeg", Hips, {-0.095f, -0.06f, 0.0f}},
        {"RightLowerLeg", RightUpperLeg, {0.0f, -0.42f, 0.0f}},
        {"RightFoot", RightLowerLeg, {0.0f, -0.39f, 0.0f}},
    }};
    return table;
}

glm::vec3 restPosition(int bone) {
    glm::vec3 p(0.0f);
    for (int b = bone; b >= 0; b = bones()[size_t(b)].parent) p += bones()[size_t(b)].offset;
    return p;
}

Pose Pose::lerp(const Pose& a, const Pose& b, float t) {
    Pose p;
    // Each angle blends on its own in degrees, so 0 to 350 goes the long way round.
    for (size_t i = 0; i < p.angles.size(); ++i) p.angles[i] = glm::mix(a.angles[i], b.angles[i], t);
    p.hips = glm::mix(a.hips, b.hips, t);
    return p;
}

glm::quat rotationOf(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    // The rightmost factor acts first: z, then x, then y.
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

}  // namespace modelgen
