// Character models: a skinned mesh, the skeleton it is bound to and the
// skeleton's clips, read from a glTF 2.0 binary (.glb) file.
//
// The file is untrusted data. Everything the runtime relies on is checked
// (accessor ranges, bone indices, weights, clip targets); a file that fails
// gives a reason naming the file and what is wrong, and no model.
//
// glTF is right-handed; the runtime is left-handed (docs/conventions.md).
// Reading mirrors x, so a model facing glTF's +z faces the runtime's
// forward and keeps its left hand on its left.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// The shader poses at most this many bones.
inline constexpr size_t kMaxModelBones = 48;

struct ModelBone {
    std::string name;
    int parent = -1;  // always before the bone itself
    // Rest pose, relative to the parent.
    Vec3 translation{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};
    Mat4 inverseBind{1};  // the model's space to the bone's, at the bind pose
};

struct ModelVertex {
    Vec3 position;
    Vec3 normal;
    Vec4 color;    // the material's base colour
    Vec4 joints;   // bone indices, as floats for the vertex shader
    Vec4 weights;  // sum to 1
};

enum class ChannelPath { Translation, Rotation, Scale };

struct ModelChannel {
    int bone = 0;
    ChannelPath path = ChannelPath::Rotation;
    bool step = false;         // hold each key until the next (else linear)
    std::vector<float> times;  // ascending
    std::vector<Vec4> values;  // xyz (translation, scale) or a quaternion xyzw
};

struct ModelClip {
    std::string name;
    float duration = 0;  // the last key's time
    std::vector<ModelChannel> channels;
};

struct ModelData {
    std::vector<ModelBone> bones;  // parents first
    std::vector<ModelVertex> vertices;
    std::vector<uint32_t> indices;  // triangles, counter-clockwise from the front as the runtime's meshes
    std::vector<ModelClip> clips;

    const ModelClip* findClip(std::string_view name) const;
};

// False with the reason (naming `file`) when the file cannot be used.
bool loadModelFile(const std::filesystem::path& file, ModelData& out, std::string& error);
// The same from bytes in memory; `name` stands for the file in messages.
bool loadModelBytes(std::span<const uint8_t> bytes, const std::string& name, ModelData& out, std::string& error);

}  // namespace engine
