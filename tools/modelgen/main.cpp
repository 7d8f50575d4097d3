// covert_modelgen: writes the characters' models, one glTF binary per look
// (assets/models/NAME.glb), each with the shared rig, its skinned body and
// every clip. The output depends on nothing but this program, so a rebuild
// gives the committed files byte for byte.
//
//   covert_modelgen OUTPUT_FOLDER
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <tiny_gltf.h>

#include "body.h"
#include "clips.h"
#include "rig.h"

namespace {

using namespace modelgen;

// Collects one model, with all binary data in buffer 0. view() appends raw bytes and accessor()
// describes them, each returning the index by which other glTF objects refer to the result. Data
// is only ever appended, so indices and offsets given out earlier stay valid.
class Writer {
public:
    tinygltf::Model model;

    Writer() {
        model.asset.version = "2.0";
        model.asset.generator = "covert_modelgen";
        // view() writes to buffer 0 without checking for it, so it has to exist from the start.
        model.buffers.emplace_back();
    }

    // Appends `bytes` as a buffer view of its own, 4-byte aligned.
    int view(const void* bytes, size_t size, int target) {
        std::vector<unsigned char>& data = model.buffers[0].data;
        while (data.size() % 4) data.push_back(0);
        tinygltf::BufferView v;
        v.buffer = 0;
        // Read after the padding: with 10 bytes present, two zeros go in and the view starts at
        // 12. The padding belongs to no view.
        v.byteOffset = data.size();
        v.byteLength = size;
        v.target = target;
        const auto* p = static_cast<const unsigned char*>(bytes);
        data.insert(data.end(), p, p + size);
        model.bufferViews.push_back(v);
        return int(model.bufferViews.size() - 1);
    }

    // Items may be single scalars or whole elements, since the count is worked out from bytes. A
    // target of 0 marks data that is not a vertex or index buffer, such as matrices and animation
    // keys. Ask for bounds only with float data, because the items are read as floats.
    template <class T>
    int accessor(const std::vector<T>& items, int componentType, int type, size_t components, int target = 0,
                 bool bounds = false) {
        tinygltf::Accessor a;
        a.bufferView = view(items.data(), items.size() * sizeof(T), target);
        a.componentType = componentType;
        a.type = type;
        // For example, 24 floats read as three-component vectors are 96 / (3 * 4) = 8 elements.
        a.count = items.size() * sizeof(T) / (components * tinygltf::GetComponentSizeInBytes(componentType));
        if (bounds) {
            // POSITION and animation inputs must state their range.
            const auto* f = reinterpret_cast<const float*>(items.data());
            a.minValues.assign(components, 1e30);
            a.maxValues.assign(components, -1e30);
            for (size_t i = 0; i < a.count; ++i)
                for (size_t c = 0; c < components; ++c) {
                    // Widening a float to double is exact, so the stated range matches the stored
                    // values.
                    a.minValues[c] = std::min(a.minValues[c], double(f[i * components + c]));
                    a.maxValues[c] = std::max(a.maxValues[c], double(f[i * components + c]));
                }
        }
        model.accessors.push_back(a);
        return int(model.accessors.size() - 1);
    }
};

// Must run first on a fresh Writer: bone b then becomes node b, and the skin's joints, the child
// lists and the animation channels all use bone numbers as node indices.
void addSkeleton(Writer& w) {
    for (int b = 0; b < kBoneCount; ++b) {
        tinygltf::Node n;
        n.name = bones()[size_t(b)].name;
        const glm::vec3 o = bones()[size_t(b)].offset;
        n.translation = {o.x, o.y, o.z};
        // The bone table names parents but glTF wants children, so each bone scans the table for
        // those that name it.
        for (int c = 0; c < kBoneCount; ++c)
            if (bones()[size_t(c)].parent == b) n.children.push_back(c);
        w.model.nodes.push_back(n);
    }
    tinygltf::Skin skin;
    skin.name = "Humanoid";
    skin.skeleton = Hips;
    // These matrices bring a vertex from the model's rest position into its bone's own space.
    // Translations are enough because the rest pose has no rotations. For LeftFoot, resting at
    // (0.095, 0.08, 0), the last column is -0.095, -0.08, 0, 1.
    std::vector<float> inverseBind;
    for (int b = 0; b < kBoneCount; ++b) {
        skin.joints.push_back(b);
        const glm::vec3 p = restPosition(b);
        // The inverse of a pure translation, column-major.
        const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -p.x, -p.y, -p.z, 1};
        inverseBind.insert(inverseBind.end(), m, m + 16);
    }
    skin.inverseBindMatrices = w.accessor(inverseBind, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_MAT4, 16);
    w.model.skins.push_back(skin);
}

// Needs the skin that addSkeleton() made as skin 0. It makes the model's only mesh and the first
// materials, so mesh 0 and material m can be used directly as indices.
void addBody(Writer& w, const Look& look) {
    const Body body = buildBody(look);
    tinygltf::Mesh mesh;
    mesh.name = look.name;
    for (size_t m = 0; m < body.materials.size(); ++m) {
        tinygltf::Material mat;
        mat.name = body.materials[m].name;
        const glm::vec4 c = body.materials[m].color;
        mat.pbrMetallicRoughness.baseColorFactor = {c.r, c.g, c.b, c.a};
        mat.pbrMetallicRoughness.metallicFactor = 0.0;
        mat.pbrMetallicRoughness.roughnessFactor = 0.8;
        w.model.materials.push_back(mat);

        const Surface& s = body.surfaces[m];
        std::vector<float> positions, normals;
        std::vector<uint8_t> joints, weights;
        for (const Vertex& v : s.vertices) {
            positions.insert(positions.end(), {v.position.x, v.position.y, v.position.z});
            normals.insert(normals.end(), {v.normal.x, v.normal.y, v.normal.z});
            // glTF has four joint slots per vertex. Each vertex belongs to a single bone, so the
            // first slot has the full weight and the rest are zero.
            joints.insert(joints.end(), {v.bone, 0, 0, 0});
            weights.insert(weights.end(), {255, 0, 0, 0});
        }
        tinygltf::Primitive p;
        p.mode = TINYGLTF_MODE_TRIANGLES;
        p.material = int(m);
        p.attributes["POSITION"] = w.accessor(positions, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, 3,
                                              TINYGLTF_TARGET_ARRAY_BUFFER, true);
        p.attributes["NORMAL"] =
            w.accessor(normals, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, 3, TINYGLTF_TARGET_ARRAY_BUFFER);
        p.attributes["JOINTS_0"] = w.accessor(joints, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_TYPE_VEC4, 4,
                                              TINYGLTF_TARGET_ARRAY_BUFFER);
        p.attributes["WEIGHTS_0"] = w.accessor(weights, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_TYPE_VEC4, 4,
                                               TINYGLTF_TARGET_ARRAY_BUFFER);
        // Makes 255 read as 1.0. It changes the accessor added last, so it must stay between the
        // weights and the indices.
        w.model.accessors.back().normalized = true;
        // Sixteen-bit indices limit how many vertices one surface can have; 65,536 is the most
        // they can tell apart.
        p.indices = w.accessor(s.indices, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_SCALAR, 1,
                               TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
        mesh.primitives.push_back(p);
    }
    w.model.meshes.push_back(mesh);
    // Added after the bones to keep their numbering. main() finds this node as the last one, so
    // nothing may add a node after it.
    tinygltf::Node n;
    n.name = look.name;
    n.mesh = 0;
    n.skin = 0;
    w.model.nodes.push_back(n);
}

// Samples each clip at even steps and writes one animation for it. Poses are gathered first
// because the output is stored per bone, not per moment.
void addClips(Writer& w) {
    for (const ClipSpec& clip : clips()) {
        tinygltf::Animation a;
        a.name = clip.name;
        std::vector<float> times;
        std::vector<Pose> poses;
        for (int k = 0; k < clip.keys; ++k) {
            // Dividing by keys - 1 puts samples on both ends: 1.1 seconds with 21 keys gives steps
            // of 0.055. A single key would divide by zero.
            const float t = clip.duration * float(k) / float(clip.keys - 1);
            times.push_back(t);
            // A loop's last key is its first, exactly, so it joins up.
            poses.push_back(clip.pose(clip.loop && k == clip.keys - 1 ? 0.0f : t));
        }
        // All channels of the clip share this one list of times, so each output must hold one
        // value per key.
        const int input = w.accessor(times, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_SCALAR, 1, 0, true);
        // Adds a sampler and the channel that uses it as a pair, so the channel can point to the
        // sampler just added.
        auto channel = [&](int node, const char* path, int output) {
            tinygltf::AnimationSampler s;
            s.input = input;
            s.output = output;
            s.interpolation = "LINEAR";
            a.samplers.push_back(s);
            tinygltf::AnimationChannel c;
            c.sampler = int(a.samplers.size() - 1);
            c.target_node = node;
            c.target_path = path;
            a.channels.push_back(c);
        };
        for (int b = 0; b < kBoneCount; ++b) {
            bool moves = false;
            std::vector<float> rotations;
            for (const Pose& p : poses) {
                const glm::vec3 angles = p.angles[size_t(b)];
                // Despite its name, this is set by any angle other than zero, even a constant one.
                // A bone at zero throughout gets no channel and keeps its node's rest rotation.
                moves = moves || angles != glm::vec3(0.0f);
                const glm::quat q = rotationOf(angles);
                rotations.insert(rotations.end(), {q.x, q.y, q.z, q.w});
            }
            if (moves)
                channel(b, "rotation", w.accessor(rotations, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4, 4));
        }
        std::vector<float> translations;
        const glm::vec3 rest = bones()[Hips].offset;
        for (const Pose& p : poses) {
            // An animated translation replaces the node's own instead of adding to it, so the rest
            // offset goes in here. A lying pose gives 0.95 - 0.82 = 0.13.
            const glm::vec3 t = rest + p.hips;
            translations.insert(translations.end(), {t.x, t.y, t.z});
        }
        channel(Hips, "translation", w.accessor(translations, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, 3));
        w.model.animations.push_back(a);
    }
}

}  // namespace

// Returns 2 for wrong usage and 1 at the first file that cannot be written; files finished before
// that stay. Each look gets a new Writer, so indices start again from zero.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: covert_modelgen OUTPUT_FOLDER\n";
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::error_code ec;
    // With the error code this does not throw; an unusable folder shows up as a failed write
    // below.
    std::filesystem::create_directories(out, ec);
    for (const Look& look : looks()) {
        Writer w;
        addSkeleton(w);
        addBody(w, look);
        addClips(w);
        tinygltf::Scene scene;
        scene.name = look.name;
        // The two roots are the top bone, which brings in the rest of the skeleton through its
        // children, and the body node.
        scene.nodes = {Hips, int(w.model.nodes.size() - 1)};
        w.model.scenes.push_back(scene);
        w.model.defaultScene = 0;

        const std::filesystem::path file = out / (look.name + ".glb");
        tinygltf::TinyGLTF gltf;
        // The flags mean: images not embedded, buffers embedded, no pretty printing, binary
        // output.
        if (!gltf.WriteGltfSceneToFile(&w.model, file.string(), false, true, false, true)) {
            std::cerr << "covert_modelgen: could not write " << file.string() << "\n";
            return 1;
        }
        std::cout << file.string() << "\n";
    }
    return 0;
}
