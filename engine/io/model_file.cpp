/*
 * Turns the bytes of a binary glTF file into bones, vertices, triangles and clips in the runtime's
 * left-handed frame. loadModelFile reads the file and passes it to loadModelBytes, which lets
 * tinygltf parse it and gives the result to Reader. Reader fills the skeleton first, because that
 * step sorts the bones and builds the joint-to-bone map with which the mesh and the clips are
 * renumbered. Numbers stored in the file's buffers come in through readAccessor, and the mirror
 * functions change their handedness. A failure puts its reason in a string that the callers prefix
 * with where it happened, and the output model is emptied.
 */
#include "engine/io/model_file.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>

#include <tiny_gltf.h>
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/matrix_decompose.hpp>

namespace engine {

// Compares names exactly, one clip after another. The pointer leads into clips, so it goes stale
// once that vector grows or the model is replaced.
const ModelClip* ModelData::findClip(std::string_view name) const {
    for (const ModelClip& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

namespace {

// Tested by loadModelFile before it allocates its buffer; a file of exactly this size still
// passes.
constexpr size_t kMaxFileBytes = size_t(64) << 20;
// Counts the vertices of all primitives together, since they share one vertex array.
constexpr size_t kMaxVertices = size_t(1) << 20;

// Reads an accessor as floats, `components` per element, checking that every
// byte it names lies inside its buffer. Integer components become their
// value, or 0..1 (-1..1) when the accessor is normalised.
bool readAccessor(const tinygltf::Model& m, int index, int type, size_t components, std::vector<float>& out,
                  std::string& why) {
    if (index < 0 || size_t(index) >= m.accessors.size()) {
        why = "accessor " + std::to_string(index) + " does not exist";
        return false;
    }
    const tinygltf::Accessor& a = m.accessors[size_t(index)];
    const std::string name = "accessor " + std::to_string(index);
    if (a.type != type) {
        why = name + " has the wrong element type";
        return false;
    }
    if (a.sparse.isSparse) {
        why = name + " is sparse, which is not supported";
        return false;
    }
    const int ct = a.componentType;
    // Unsigned 32-bit components are accepted for scalars alone, which is the form indices come
    // in; a vector of them is refused.
    const bool supported = ct == TINYGLTF_COMPONENT_TYPE_FLOAT || ct == TINYGLTF_COMPONENT_TYPE_BYTE ||
                           ct == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE || ct == TINYGLTF_COMPONENT_TYPE_SHORT ||
                           ct == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ||
                           (ct == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT && type == TINYGLTF_TYPE_SCALAR);
    if (!supported) {
        why = name + " has an unsupported component type " + std::to_string(ct);
        return false;
    }
    const int size = tinygltf::GetComponentSizeInBytes(uint32_t(ct));
    out.assign(a.count * components, 0.0f);
    // An empty accessor succeeds with an empty result before its buffer view is looked at. Callers
    // that need data must test the length themselves, as readClips does for its key times.
    if (a.count == 0) return true;
    if (a.bufferView < 0 || size_t(a.bufferView) >= m.bufferViews.size()) {
        why = name + " has no buffer view";
        return false;
    }
    const tinygltf::BufferView& v = m.bufferViews[size_t(a.bufferView)];
    if (v.buffer < 0 || size_t(v.buffer) >= m.buffers.size()) {
        why = name + ": its buffer view names no buffer";
        return false;
    }
    const std::vector<unsigned char>& data = m.buffers[size_t(v.buffer)].data;
    const uint64_t element = uint64_t(size) * components;
    // A stride of zero means the elements are packed, so three floats advance by 12 bytes. A
    // larger stride skips over interleaved data.
    const uint64_t stride = v.byteStride ? uint64_t(v.byteStride) : element;
    if (stride < element) {
        why = name + ": the stride is shorter than an element";
        return false;
    }
    const uint64_t viewEnd = uint64_t(v.byteOffset) + uint64_t(v.byteLength);
    // The end of the last element, counted from the start of the view. The last element needs no
    // padding after it: three 12-byte elements with stride 16 at offset 4 end at 4 + 16 * 2 + 12 =
    // 48, not at 52.
    const uint64_t last = uint64_t(a.byteOffset) + stride * (uint64_t(a.count) - 1) + element;
    // Both tests are needed: the view must lie inside its buffer, and the accessor inside its
    // view.
    if (viewEnd > data.size() || last > v.byteLength) {
        why = name + " reaches past the end of its buffer";
        return false;
    }
    const unsigned char* base = data.data() + v.byteOffset + a.byteOffset;
    for (size_t i = 0; i < a.count; ++i)
        for (size_t c = 0; c < components; ++c) {
            const unsigned char* p = base + stride * i + uint64_t(size) * c;
            float value = 0;
            switch (a.componentType) {
                case TINYGLTF_COMPONENT_TYPE_FLOAT:
                    // Copied bytewise because p may not be aligned for a float; the 16 and 32-bit
                    // integers below are handled the same way.
                    std::memcpy(&value, p, 4);
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                    value = a.normalized ? float(p[0]) / 255.0f : float(p[0]);
                    break;
                case TINYGLTF_COMPONENT_TYPE_BYTE:
                    // The signed range has one more negative step than positive ones: -128 / 127
                    // is about -1.008, so the result is held at -1. The 16-bit case below does the
                    // same for -32768.
                    value = a.normalized ? std::max(float(int8_t(p[0])) / 127.0f, -1.0f) : float(int8_t(p[0]));
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    uint16_t u;
                    std::memcpy(&u, p, 2);
                    value = a.normalized ? float(u) / 65535.0f : float(u);
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_SHORT: {
                    int16_t s;
                    std::memcpy(&s, p, 2);
                    value = a.normalized ? std::max(float(s) / 32767.0f, -1.0f) : float(s);
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                    uint32_t u;
                    std::memcpy(&u, p, 4);
                    value = float(u);
                    break;
                }
            }
            // Only float components can fail here. The callers' comparisons on weights and key
            // times rely on it, since a NaN would answer false to each of them.
            if (!std::isfinite(value)) {
                why = name + " holds a value that is not a number";
                return false;
            }
            out[i * components + c] = value;
        }
    return true;
}

// Indices are read exactly, not through floats.
bool readIndices(const tinygltf::Model& m, int index, std::vector<uint32_t>& out, std::string& why) {
    std::vector<float> values;
    // Run for its checks in every case; the floats themselves are used only for the narrower
    // component types.
    if (!readAccessor(m, index, TINYGLTF_TYPE_SCALAR, 1, values, why)) return false;
    const tinygltf::Accessor& a = m.accessors[size_t(index)];
    // Floats hold 8 and 16-bit values exactly, but not whole numbers above 2^24: 16777217 would
    // become 16777216. Hence 32-bit indices are copied again from the raw bytes.
    if (a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
        out.assign(values.begin(), values.end());
        return true;
    }
    const tinygltf::BufferView& v = m.bufferViews[size_t(a.bufferView)];
    const unsigned char* base = m.buffers[size_t(v.buffer)].data.data() + v.byteOffset + a.byteOffset;
    const size_t stride = v.byteStride ? v.byteStride : 4;
    out.resize(a.count);
    for (size_t i = 0; i < a.count; ++i) std::memcpy(&out[i], base + stride * i, 4);
    return true;
}

// A node's transform relative to its parent, still in glTF's frame. The defaults are the identity,
// which stands for whatever parts a node leaves out. Quat takes w first.
struct Local {
    Vec3 translation{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};
};

// Fills out from the node's matrix or from its separate parts. Pass in a fresh Local, because
// parts the node does not give are left as they were.
bool nodeTransform(const tinygltf::Node& n, Local& out, std::string& why) {
    // A matrix takes precedence, and translation, rotation and scale are then not looked at. glTF
    // and glm both store matrices by column, so the 16 numbers are copied in order.
    if (n.matrix.size() == 16) {
        Mat4 m;
        for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = float(n.matrix[size_t(i)]);
        Vec3 skew;
        Vec4 perspective;
        // Bones are kept as translation, rotation and scale so that clips can replace each part
        // separately. Any skew or perspective found in the matrix is dropped.
        if (!glm::decompose(m, out.scale, out.rotation, out.translation, skew, perspective)) {
            why = "its matrix is not a transform";
            return false;
        }
        return true;
    }
    if (n.translation.size() == 3)
        out.translation = Vec3(float(n.translation[0]), float(n.translation[1]), float(n.translation[2]));
    if (n.rotation.size() == 4) {
        // glTF stores quaternions as x, y, z, w while this constructor takes w first, hence index
        // 3 in front.
        out.rotation = Quat(float(n.rotation[3]), float(n.rotation[0]), float(n.rotation[1]), float(n.rotation[2]));
        // Written as a negated comparison so that a NaN length is refused together with a zero
        // one, which could not be normalised.
        if (!(glm::length(out.rotation) > 1e-6f)) {
            why = "its rotation is not a rotation";
            return false;
        }
        out.rotation = glm::normalize(out.rotation);
    }
    if (n.scale.size() == 3) out.scale = Vec3(float(n.scale[0]), float(n.scale[1]), float(n.scale[2]));
    // One NaN or infinity among the ten numbers makes the sum non-finite, so a single test covers
    // them all. Finite values so large that the sum overflows are refused too.
    const float sum = out.translation.x + out.translation.y + out.translation.z + out.scale.x + out.scale.y +
                      out.scale.z + out.rotation.x + out.rotation.y + out.rotation.z + out.rotation.w;
    const bool finite = std::isfinite(sum);
    if (!finite) why = "its transform is not a number";
    return finite;
}

// glTF's right-handed frame to the runtime's left-handed one: x mirrored.
Vec3 mirror(Vec3 v) { return {-v.x, v.y, v.z}; }
// Mirroring x keeps the x part of a rotation axis and reverses the turn about y and z. A quarter
// turn about y that took +z to +x takes +z to -x afterwards, matching mirrored points.
Quat mirror(Quat q) { return Quat(q.w, q.x, -q.y, -q.z); }
// The flip is its own inverse, so mirroring a product gives the product of the mirrored matrices.
// Inverse bind matrices therefore still fit the mirrored bones and vertices.
Mat4 mirror(const Mat4& m) {
    const Mat4 flip = glm::scale(Mat4(1), Vec3(-1, 1, 1));
    return flip * m * flip;
}

// Converts one parsed model into one ModelData. It holds references to both, so they must outlive
// it, and it appends to the output, which has to start empty. Call read once; the private steps
// depend on the order it runs them in.
class Reader {
public:
    Reader(const tinygltf::Model& m, ModelData& out) : m_model(m), m_out(out) {}

    bool read(std::string& why) {
        int meshNode = -1;
        // The first node with both a mesh and a skin supplies the character; later ones are
        // ignored. skinnedNode repeats this search for readClips, so the two conditions must stay
        // the same.
        for (size_t i = 0; i < m_model.nodes.size(); ++i)
            if (m_model.nodes[i].mesh >= 0 && m_model.nodes[i].skin >= 0) {
                meshNode = int(i);
                break;
            }
        if (meshNode < 0) {
            why = "no node carries a skinned mesh";
            return false;
        }
        const tinygltf::Node& node = m_model.nodes[size_t(meshNode)];
        if (size_t(node.skin) >= m_model.skins.size() || size_t(node.mesh) >= m_model.meshes.size()) {
            why = "node " + std::to_string(meshNode) + " names a skin or mesh that does not exist";
            return false;
        }
        // The order matters: readSkeleton fills m_boneOfJoint, which the other two use to
        // translate joint numbers. The && stops at the first failure and leaves its reason in why.
        return readSkeleton(m_model.skins[size_t(node.skin)], why) &&
               readMesh(m_model.meshes[size_t(node.mesh)], why) && readClips(why);
    }

private:
    // Builds the bones in three stages: find each joint's parent joint through the node tree,
    // number the joints so that parents come first, then fill the bones in that new order.
    bool readSkeleton(const tinygltf::Skin& skin, std::string& why) {
        const size_t count = skin.joints.size();
        if (count == 0 || count > kMaxModelBones) {
            why = "the skin has " + std::to_string(count) + " bones; a model needs 1 to " +
                  std::to_string(kMaxModelBones);
            return false;
        }
        std::map<int, int> jointOfNode;
        for (size_t j = 0; j < count; ++j) {
            const int n = skin.joints[j];
            // emplace reports false when the node is already in the map, so one node cannot serve
            // as two bones.
            if (n < 0 || size_t(n) >= m_model.nodes.size() || !jointOfNode.emplace(n, int(j)).second) {
                why = "bone " + std::to_string(j) + " of the skin names node " + std::to_string(n) +
                      ", which does not exist or is already a bone";
                return false;
            }
        }
        std::vector<int> parentNode(m_model.nodes.size(), -1);
        for (size_t p = 0; p < m_model.nodes.size(); ++p)
            for (int c : m_model.nodes[p].children) {
                // Each node may have one parent at most, so a child listed twice is refused as
                // well. This lets the walk below follow a single chain upwards.
                if (c < 0 || size_t(c) >= m_model.nodes.size() || parentNode[size_t(c)] >= 0 || size_t(c) == p) {
                    why = "node " + std::to_string(p) + " has a child that does not exist or has another parent";
                    return false;
                }
                parentNode[size_t(c)] = int(p);
            }
        // The nearest ancestor that is a bone; walking up also finds cycles.
        std::vector<int> parentJoint(count, -1);
        for (size_t j = 0; j < count; ++j) {
            int n = parentNode[size_t(skin.joints[j])];
            for (size_t steps = 0; n >= 0; n = parentNode[size_t(n)]) {
                // A walk without repeats cannot take more steps than there are nodes, so going
                // beyond that count proves a loop.
                if (++steps > m_model.nodes.size()) {
                    why = "the node tree has a cycle";
                    return false;
                }
                if (auto it = jointOfNode.find(n); it != jointOfNode.end()) {
                    parentJoint[j] = it->second;
                    break;
                }
            }
        }
        // Parents first, so poses are composed in one pass.
        m_boneOfJoint.assign(count, -1);
        // Lists joint indices in bone order, the inverse of m_boneOfJoint. If joint 0 hangs under
        // joint 1, the first pass places joint 1 as bone 0 and the second places joint 0 as bone
        // 1: order is {1, 0}.
        std::vector<int> order;
        while (order.size() < count) {
            const size_t before = order.size();
            for (size_t j = 0; j < count; ++j)
                if (m_boneOfJoint[j] < 0 && (parentJoint[j] < 0 || m_boneOfJoint[size_t(parentJoint[j])] >= 0)) {
                    m_boneOfJoint[j] = int(order.size());
                    order.push_back(int(j));
                }
            // A pass that places nothing can never be followed by one that does. The walk above
            // stops at the first bone it meets, so a loop running through bones gets past it and
            // is caught here.
            if (order.size() == before) {
                why = "the bones' parents form a cycle";
                return false;
            }
        }
        std::vector<float> inverseBind;
        if (skin.inverseBindMatrices >= 0) {
            if (!readAccessor(m_model, skin.inverseBindMatrices, TINYGLTF_TYPE_MAT4, 16, inverseBind, why))
                return false;
            // readAccessor takes the length from the file, so it is compared here before the
            // matrices are indexed by joint.
            if (inverseBind.size() != count * 16) {
                why = "the skin has " + std::to_string(count) + " bones but " +
                      std::to_string(inverseBind.size() / 16) + " inverse bind matrices";
                return false;
            }
        }
        m_out.bones.resize(count);
        for (size_t b = 0; b < count; ++b) {
            const size_t j = size_t(order[b]);
            const tinygltf::Node& n = m_model.nodes[size_t(skin.joints[j])];
            ModelBone& bone = m_out.bones[b];
            bone.name = n.name.empty() ? "bone " + std::to_string(b) : n.name;
            // The parent already has its final number, and it is lower than b because a joint is
            // numbered only after its parent.
            bone.parent = parentJoint[j] < 0 ? -1 : m_boneOfJoint[size_t(parentJoint[j])];
            Local local;
            if (!nodeTransform(n, local, why)) {
                why = "bone " + bone.name + ": " + why;
                return false;
            }
            bone.translation = mirror(local.translation);
            bone.rotation = mirror(local.rotation);
            bone.scale = local.scale;
            Mat4 ib(1);
            // The matrices are stored in the skin's joint order, hence j and not b. Without any,
            // each bone keeps the identity.
            if (!inverseBind.empty()) std::memcpy(glm::value_ptr(ib), &inverseBind[j * 16], sizeof(Mat4));
            bone.inverseBind = mirror(ib);
        }
        return true;
    }

    // Appends the primitives one after another to the shared vertex and index arrays, checking
    // each against its own vertex count.
    bool readMesh(const tinygltf::Mesh& mesh, std::string& why) {
        for (size_t pi = 0; pi < mesh.primitives.size(); ++pi) {
            const tinygltf::Primitive& p = mesh.primitives[pi];
            const std::string where = "primitive " + std::to_string(pi) + " of the mesh";
            if (p.mode != TINYGLTF_MODE_TRIANGLES) {
                why = where + " is not a triangle list";
                return false;
            }
            std::vector<float> positions, normals, joints, weights;
            // Fetches a required attribute; a missing one fails the whole model. The inner reason
            // gets the place put in front, giving for example "primitive 0 of the mesh, NORMAL:
            // accessor 3 has the wrong element type".
            auto attribute = [&](const char* name, int type, size_t components, std::vector<float>& values) {
                auto it = p.attributes.find(name);
                if (it == p.attributes.end()) {
                    why = where + " has no " + name;
                    return false;
                }
                if (!readAccessor(m_model, it->second, type, components, values, why)) {
                    why = where + ", " + name + ": " + why;
                    return false;
                }
                return true;
            };
            if (!attribute("POSITION", TINYGLTF_TYPE_VEC3, 3, positions) ||
                !attribute("NORMAL", TINYGLTF_TYPE_VEC3, 3, normals) ||
                !attribute("JOINTS_0", TINYGLTF_TYPE_VEC4, 4, joints) ||
                !attribute("WEIGHTS_0", TINYGLTF_TYPE_VEC4, 4, weights))
                return false;
            // The position count sets the vertex count. The other arrays must match it, because
            // the loop below indexes all four with the same i.
            const size_t count = positions.size() / 3;
            if (normals.size() / 3 != count || joints.size() / 4 != count || weights.size() / 4 != count) {
                why = where + ": its attributes have different lengths";
                return false;
            }
            if (m_out.vertices.size() + count > kMaxVertices) {
                why = "the mesh has more than " + std::to_string(kMaxVertices) + " vertices";
                return false;
            }
            // White when the primitive has no usable material or colour factor. The colour is
            // stored in each vertex, so primitives with different materials can share one array.
            Vec4 color(1);
            if (p.material >= 0 && size_t(p.material) < m_model.materials.size()) {
                const std::vector<double>& f =
                    m_model.materials[size_t(p.material)].pbrMetallicRoughness.baseColorFactor;
                if (f.size() == 4)
                    color = glm::clamp(Vec4(float(f[0]), float(f[1]), float(f[2]), float(f[3])), 0.0f, 1.0f);
            }
            // Indices in the file count from the start of their own primitive. With 100 vertices
            // already stored, index 3 becomes 103.
            const uint32_t first = uint32_t(m_out.vertices.size());
            for (size_t i = 0; i < count; ++i) {
                ModelVertex v;
                v.position = mirror(Vec3(positions[i * 3], positions[i * 3 + 1], positions[i * 3 + 2]));
                v.normal = mirror(math::normalizeSafe(Vec3(normals[i * 3], normals[i * 3 + 1], normals[i * 3 + 2])));
                v.color = color;
                float sum = 0;
                for (int k = 0; k < 4; ++k) {
                    const float w = weights[i * 4 + size_t(k)];
                    const float joint = joints[i * 4 + size_t(k)];
                    if (w < 0) {
                        why = where + ": vertex " + std::to_string(i) + " has a negative weight";
                        return false;
                    }
                    // The joint number is checked only where the weight is above zero, so a number
                    // left in an unused slot does no harm.
                    if (w > 0 && joint >= float(m_boneOfJoint.size())) {
                        why = where + ": vertex " + std::to_string(i) + " is bound to bone " +
                              std::to_string(int(joint)) + " of " + std::to_string(m_boneOfJoint.size());
                        return false;
                    }
                    // Translates the skin's joint number into the sorted bone number. Unused slots
                    // point at bone 0 with weight 0 and so add nothing to the pose.
                    v.joints[k] = w > 0 ? float(m_boneOfJoint[size_t(joint)]) : 0.0f;
                    v.weights[k] = w;
                    sum += w;
                }
                // Guards the division below, which scales the weights to a sum of 1: weights 0.5,
                // 0.25, 0, 0 become about 0.667, 0.333, 0, 0.
                if (!(sum > 1e-6f)) {
                    why = where + ": vertex " + std::to_string(i) + " has no weight on any bone";
                    return false;
                }
                v.weights /= sum;
                m_out.vertices.push_back(v);
            }
            std::vector<uint32_t> indices;
            if (p.indices >= 0) {
                if (!readIndices(m_model, p.indices, indices, why)) {
                    why = where + ", indices: " + why;
                    return false;
                }
            } else {
                // Without an index accessor the vertices are taken in file order, each three
                // forming a triangle.
                for (uint32_t i = 0; i < count; ++i) indices.push_back(i);
            }
            if (indices.size() % 3) {
                why = where + ": the index count is not a multiple of 3";
                return false;
            }
            for (size_t i = 0; i < indices.size(); i += 3) {
                // Tested against this primitive's own count before first is added; afterwards a
                // bad index could land on a vertex of another primitive.
                for (size_t k = 0; k < 3; ++k)
                    if (indices[i + k] >= count) {
                        why = where + ": index " + std::to_string(indices[i + k]) + " is past its " +
                              std::to_string(count) + " vertices";
                        return false;
                    }
                // Counter-clockwise from the front in glTF's right-handed
                // frame is counter-clockwise from the front in the mirrored,
                // left-handed one: the corners keep their order.
                m_out.indices.insert(m_out.indices.end(),
                                     {first + indices[i], first + indices[i + 1], first + indices[i + 2]});
            }
        }
        if (m_out.indices.empty()) {
            why = "the mesh has no triangles";
            return false;
        }
        return true;
    }

    // Turns each animation into a clip whose channels name bones by their sorted number. A clip is
    // kept even when none of its channels applies; its duration is then 0.
    bool readClips(std::string& why) {
        std::map<int, int> boneOfNode;
        // skinnedNode cannot return -1 here, because read has already found such a node and
        // checked its skin number.
        const tinygltf::Skin& skin = m_model.skins[size_t(m_model.nodes[size_t(skinnedNode())].skin)];
        for (size_t j = 0; j < skin.joints.size(); ++j) boneOfNode[skin.joints[j]] = m_boneOfJoint[j];
        for (size_t ai = 0; ai < m_model.animations.size(); ++ai) {
            const tinygltf::Animation& a = m_model.animations[ai];
            ModelClip clip;
            clip.name = a.name.empty() ? "clip " + std::to_string(ai) : a.name;
            const std::string where = "clip \"" + clip.name + "\"";
            // Names must be unique for findClip to reach each clip. The substitute names count
            // too: a clip called "clip 1" clashes with an unnamed second animation.
            if (m_out.findClip(clip.name)) {
                why = "two clips are named \"" + clip.name + "\"";
                return false;
            }
            for (size_t ci = 0; ci < a.channels.size(); ++ci) {
                const tinygltf::AnimationChannel& c = a.channels[ci];
                auto bone = boneOfNode.find(c.target_node);
                // Channels of nodes outside the skeleton (or of morph
                // weights) do not move the character.
                if (bone == boneOfNode.end()) continue;
                ModelChannel ch;
                ch.bone = bone->second;
                size_t components = 3;
                int type = TINYGLTF_TYPE_VEC3;
                if (c.target_path == "translation") {
                    ch.path = ChannelPath::Translation;
                } else if (c.target_path == "rotation") {
                    ch.path = ChannelPath::Rotation;
                    components = 4;
                    type = TINYGLTF_TYPE_VEC4;
                } else if (c.target_path == "scale") {
                    ch.path = ChannelPath::Scale;
                } else {
                    continue;
                }
                const std::string at = where + ", channel " + std::to_string(ci);
                if (c.sampler < 0 || size_t(c.sampler) >= a.samplers.size()) {
                    why = at + " names no sampler";
                    return false;
                }
                const tinygltf::AnimationSampler& s = a.samplers[size_t(c.sampler)];
                // Cubic keys are reduced to their middle value, and step stays false, so these
                // channels are treated as linear.
                const bool cubic = s.interpolation == "CUBICSPLINE";
                ch.step = s.interpolation == "STEP";
                std::vector<float> values;
                if (!readAccessor(m_model, s.input, TINYGLTF_TYPE_SCALAR, 1, ch.times, why) ||
                    !readAccessor(m_model, s.output, type, components, values, why)) {
                    why = at + ": " + why;
                    return false;
                }
                const size_t keys = ch.times.size();
                // Cubic output holds three entries per key: two translation keys need 2 * 3 * 3 =
                // 18 floats. Requiring at least one key also makes times.back() below valid.
                if (keys == 0 || values.size() != keys * components * (cubic ? 3 : 1)) {
                    why = at + ": " + std::to_string(keys) + " times but " +
                          std::to_string(values.size() / components) + " values";
                    return false;
                }
                for (size_t k = 0; k < keys; ++k) {
                    // Equal neighbouring times are allowed, so code that interpolates must expect
                    // a gap of zero between two keys.
                    if (ch.times[k] < 0 || (k > 0 && ch.times[k] < ch.times[k - 1])) {
                        why = at + ": key times must start at 0 or later and never go back";
                        return false;
                    }
                    // A cubic spline's keys are (in-tangent, value, out-tangent);
                    // the value alone is enough for these characters.
                    const float* v = &values[(cubic ? 3 * k + 1 : k) * components];
                    // For two cubic translation keys, key 1 starts at float (3 * 1 + 1) * 3 = 12,
                    // just past its in-tangent. Three-component values get 0 as their fourth.
                    Vec4 value(v[0], v[1], v[2], components == 4 ? v[3] : 0.0f);
                    if (ch.path == ChannelPath::Rotation) {
                        // Here w goes first for the constructor; the result is stored again as x,
                        // y, z, w, the order ModelChannel promises.
                        Quat q = mirror(Quat(value.w, value.x, value.y, value.z));
                        if (!(glm::length(q) > 1e-6f)) {
                            why = at + ": key " + std::to_string(k) + " is not a rotation";
                            return false;
                        }
                        q = glm::normalize(q);
                        value = Vec4(q.x, q.y, q.z, q.w);
                    } else if (ch.path == ChannelPath::Translation) {
                        // Keys are mirrored in the same way as the rest pose, or an animated bone
                        // would jump to the other side. Scale keys stay as they are, since
                        // mirroring an axis does not change its scale factor.
                        value = Vec4(mirror(Vec3(value)), 0.0f);
                    }
                    ch.values.push_back(value);
                }
                // The clip lasts as long as its longest channel, so other channels may run out of
                // keys before the end.
                clip.duration = std::max(clip.duration, ch.times.back());
                clip.channels.push_back(std::move(ch));
            }
            m_out.clips.push_back(std::move(clip));
        }
        return true;
    }

    int skinnedNode() const {
        for (size_t i = 0; i < m_model.nodes.size(); ++i)
            if (m_model.nodes[i].mesh >= 0 && m_model.nodes[i].skin >= 0) return int(i);
        return -1;
    }

    const tinygltf::Model& m_model;
    ModelData& m_out;
    std::vector<int> m_boneOfJoint;  // skin joint index to bone index
};

// A .glb carries its data inside; the loader is given no access to other
// files, so a model cannot make the game read beyond it.
bool noFileExists(const std::string&, void*) { return false; }
std::string noExpand(const std::string& path, void*) { return path; }
bool noRead(std::vector<unsigned char>*, std::string* err, const std::string& path, void*) {
    if (err) *err = "refers to the outside file " + path;
    return false;
}
bool noWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) { return false; }
// Pictures play no part in a character's look; they are not decoded.
bool skipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
    return true;
}

}  // namespace

// Runs the parser and then Reader. out is replaced in either case: it holds the full model on
// success and is empty on failure.
bool loadModelBytes(std::span<const uint8_t> bytes, const std::string& name, ModelData& out, std::string& error) {
    out = ModelData{};
    tinygltf::TinyGLTF gltf;
    // The callbacks must be in place before the load call, which is when the parser would ask for
    // outside files or pictures.
    gltf.SetFsCallbacks({&noFileExists, &noExpand, &noRead, &noWrite, nullptr});
    gltf.SetImageLoader(&skipImage, nullptr);
    tinygltf::Model model;
    std::string err, warn;
    if (!gltf.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(), unsigned(bytes.size()))) {
        while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
        error = name + ": not a glTF binary model" + (err.empty() ? "" : " (" + err + ")");
        return false;
    }
    std::string why;
    // Reader writes straight into out, so a failure in the mesh or clips leaves bones behind; the
    // reset below removes them.
    if (!Reader(model, out).read(why)) {
        out = ModelData{};
        error = name + ": " + why;
        return false;
    }
    return true;
}

bool loadModelFile(const std::filesystem::path& file, ModelData& out, std::string& error) {
    // Cleared here as well, because the early returns below never reach loadModelBytes and would
    // otherwise leave a previous model in place.
    out = ModelData{};
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = file.string() + ": cannot be read";
        return false;
    }
    // Tested before the buffer is allocated, so an oversized file costs no memory.
    if (size > kMaxFileBytes) {
        error = file.string() + ": larger than " + std::to_string(kMaxFileBytes >> 20) + " MB";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes(size);
    // A file that cannot be opened, or has become shorter since its size was taken, fails here, as
    // read must deliver the full count.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size))) {
        error = file.string() + ": cannot be read";
        return false;
    }
    // The path goes along as the name, so that parse and content errors name the file as the ones
    // above do.
    return loadModelBytes(bytes, file.string(), out, error);
}

}  // namespace engine
