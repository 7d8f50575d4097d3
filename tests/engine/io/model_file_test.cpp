// Reading character models: a small model written here, broken one way per
// case, and the committed models the game ships.
#include "engine/io/model_file.h"

#include <cmath>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include "engine/components/pose.h"

namespace {

using engine::ModelData;
using engine::Vec3;

// Two bones (a root and, at glTF x = 1, its child), one triangle bound to
// the child, and one clip turning the child a quarter about y. The child
// is listed first in the skin, so the loader must reorder it.
tinygltf::Model smallModel() {
    tinygltf::Model m;
    m.asset.version = "2.0";
    m.buffers.emplace_back();
    // Appends one array to the model's single buffer, wraps it in a view and an accessor of its
    // own, and returns the accessor's index. Values come in as floats: for the byte type each is
    // narrowed to one byte, otherwise their four-byte form is copied unchanged.
    auto add = [&](const std::vector<float>& values, int type, int componentType = TINYGLTF_COMPONENT_TYPE_FLOAT) {
        std::vector<unsigned char>& data = m.buffers[0].data;
        tinygltf::BufferView v;
        v.buffer = 0;
        v.byteOffset = data.size();
        if (componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) {
            for (float f : values) data.push_back(uint8_t(f));
        } else {
            const auto* p = reinterpret_cast<const unsigned char*>(values.data());
            data.insert(data.end(), p, p + values.size() * 4);
        }
        while (data.size() % 4) data.push_back(0);
        // The padding makes the next view start on a four-byte boundary, as floats need. It is
        // part of byteLength but not of the accessor's count: three byte indices give a view of 4
        // bytes and a count of 3.
        v.byteLength = data.size() - v.byteOffset;
        m.bufferViews.push_back(v);
        tinygltf::Accessor a;
        a.bufferView = int(m.bufferViews.size() - 1);
        a.componentType = componentType;
        a.type = type;
        // Anything but a scalar, VEC3 or VEC4 is counted as a 4x4 matrix, so only those four types
        // may be passed in.
        const size_t components = type == TINYGLTF_TYPE_SCALAR ? 1
                                  : type == TINYGLTF_TYPE_VEC3 ? 3
                                  : type == TINYGLTF_TYPE_VEC4 ? 4
                                                               : 16;
        a.count = values.size() / components;
        m.accessors.push_back(a);
        return int(m.accessors.size() - 1);
    };
    tinygltf::Node child;
    child.name = "Child";
    child.translation = {1, 0, 0};
    tinygltf::Node root;
    root.name = "Root";
    // The child is node 0 and the root node 1. The skin, the animation channel and the scene below
    // refer to them by these positions.
    root.children = {0};
    m.nodes = {child, root};
    tinygltf::Skin skin;
    skin.joints = {0, 1};
    // One column-major matrix per joint, in the skin's order. The child stands at x = 1, so its
    // matrix moves by -1 in x to bring the joint to the origin; the root's is the identity.
    skin.inverseBindMatrices = add({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, 0, 0, 1,  //
                                    1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0,  0, 0, 1},
                                   TINYGLTF_TYPE_MAT4);
    m.skins.push_back(skin);
    tinygltf::Primitive p;
    p.mode = TINYGLTF_MODE_TRIANGLES;
    p.attributes["POSITION"] = add({1, 0, 0, 1, 1, 0, 1, 0, 1}, TINYGLTF_TYPE_VEC3);
    p.attributes["NORMAL"] = add({0, 1, 0, 0, 1, 0, 0, 1, 0}, TINYGLTF_TYPE_VEC3);
    // These numbers are places in the skin's joint list, not node or bone numbers. Place 0 is the
    // child, which becomes bone 1 once the loader has put parents first.
    p.attributes["JOINTS_0"] =
        add({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, TINYGLTF_TYPE_VEC4, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE);
    p.attributes["WEIGHTS_0"] = add({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, TINYGLTF_TYPE_VEC4);
    p.indices = add({0, 1, 2}, TINYGLTF_TYPE_SCALAR, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE);
    tinygltf::Mesh mesh;
    mesh.primitives.push_back(p);
    m.meshes.push_back(mesh);
    tinygltf::Node body;
    body.mesh = 0;
    body.skin = 0;
    m.nodes.push_back(body);

    tinygltf::Animation turn;
    turn.name = "Turn";
    tinygltf::AnimationSampler s;
    s.input = add({0, 2}, TINYGLTF_TYPE_SCALAR);
    // The two keys are x, y, z, w quaternions: no rotation at time 0, then a quarter turn about y
    // at time 2. Half of 90 degrees is 45, whose sine and cosine are both the square root of a
    // half.
    const float h = std::sqrt(0.5f);
    s.output = add({0, 0, 0, 1, 0, h, 0, h}, TINYGLTF_TYPE_VEC4);
    turn.samplers.push_back(s);
    tinygltf::AnimationChannel c;
    c.sampler = 0;
    c.target_node = 0;
    c.target_path = "rotation";
    turn.channels.push_back(c);
    m.animations.push_back(turn);
    tinygltf::Scene scene;
    // The body is node 2 and stands beside the skeleton's root, not under it.
    scene.nodes = {1, 2};
    m.scenes.push_back(scene);
    return m;
}

std::vector<uint8_t> toGlb(tinygltf::Model& m) {
    std::ostringstream out;
    tinygltf::TinyGLTF gltf;
    // The last two arguments turn pretty printing off and the binary container on, so the JSON and
    // the buffer end up in one run of bytes.
    EXPECT_TRUE(gltf.WriteGltfSceneToStream(&m, out, false, true));
    const std::string s = out.str();
    return std::vector<uint8_t>(s.begin(), s.end());
}

// Takes the model by value because toGlb needs one it may modify, while callers also pass
// temporaries. The name given here is the prefix the tests expect on each error.
bool load(tinygltf::Model m, ModelData& out, std::string& error) {
    const std::vector<uint8_t> bytes = toGlb(m);
    return engine::loadModelBytes(bytes, "test.glb", out, error);
}

TEST(ModelFile, ReadsTheSkeletonParentsFirstInTheRuntimesFrame) {
    ModelData model;
    std::string error;
    ASSERT_TRUE(load(smallModel(), model, error)) << error;
    ASSERT_EQ(model.bones.size(), 2u);
    EXPECT_EQ(model.bones[0].name, "Root");
    EXPECT_EQ(model.bones[1].name, "Child");
    EXPECT_EQ(model.bones[1].parent, 0);
    // glTF's +x is the runtime's -x.
    EXPECT_FLOAT_EQ(model.bones[1].translation.x, -1.0f);
    ASSERT_EQ(model.vertices.size(), 3u);
    EXPECT_FLOAT_EQ(model.vertices[0].position.x, -1.0f);
    EXPECT_FLOAT_EQ(model.vertices[0].joints.x, 1.0f) << "the vertex follows its bone to its new index";
    // The bind pose maps each vertex onto itself.
    std::vector<engine::Mat4> bones;
    // A bone matrix combines the posed bone with its inverse bind, so the mirroring of x has to be
    // applied to both. With only the bone's translation mirrored, the child would give -1 - 1 =
    // -2, and the vertex would land 2 units away from where it started.
    engine::Pose rest;
    engine::restPose(model, rest);
    engine::boneMatrices(model, rest, bones);
    const engine::Vec4 p = bones[1] * engine::Vec4(model.vertices[1].position, 1);
    EXPECT_NEAR(glm::distance(Vec3(p), model.vertices[1].position), 0.0f, 1e-5f);

    ASSERT_NE(model.findClip("Turn"), nullptr);
    EXPECT_FLOAT_EQ(model.findClip("Turn")->duration, 2.0f);
    // The file's channel names node 0; it has to follow the child to its new place as bone 1, just
    // as the vertices do.
    EXPECT_EQ(model.findClip("Turn")->channels.at(0).bone, 1);
    EXPECT_EQ(model.findClip("Walk"), nullptr);
}

TEST(ModelFile, BrokenModelsAreRefusedNamingTheFileAndTheFault) {
    // Each case damages a fresh valid model in one place and gives a piece of the error that
    // damage must cause. Since the undamaged model is shown to load by the test above, a refusal
    // can be put down to the change.
    struct Case {
        const char* what;
        std::function<void(tinygltf::Model&)> breakIt;
        const char* message;
    };
    const Case cases[] = {
        {"no skin on the mesh", [](tinygltf::Model& m) { m.nodes[2].skin = -1; }, "no node carries a skinned mesh"},
        {"more bones than the shader poses",
         [](tinygltf::Model& m) {
             // 47 more joints on top of the two already there make 49, one past the limit. The
             // skin still has only two inverse binds, so the bone count must be reported ahead of
             // that mismatch.
             for (int i = 0; i < 47; ++i) {
                 m.nodes.emplace_back().name = "Extra " + std::to_string(i);
                 m.skins[0].joints.push_back(int(m.nodes.size() - 1));
             }
         },
         "49 bones; a model needs 1 to 48"},
        {"a bone named twice",
         [](tinygltf::Model& m) {
             // Two entries still match the two inverse binds, so the repeated node is the only
             // thing wrong.
             m.skins[0].joints = {0, 0};
         },
         "is already a bone"},
        {"fewer inverse binds than bones",
         [](tinygltf::Model& m) { m.accessors[size_t(m.skins[0].inverseBindMatrices)].count = 1; },
         "2 bones but 1 inverse bind matrices"},
        {"a vertex on a bone that does not exist",
         [](tinygltf::Model& m) {
             const int joints = m.meshes[0].primitives[0].attributes["JOINTS_0"];
             const auto& view = m.bufferViews[size_t(m.accessors[size_t(joints)].bufferView)];
             // The vertex data exists only as bytes in the buffer, so it is changed in place
             // through the accessor's view. Joint numbers are single bytes here, and the first one
             // belongs to vertex 0.
             m.buffers[0].data[view.byteOffset] = 7;
         },
         "vertex 0 is bound to bone 7 of 2"},
        {"a vertex without weight",
         [](tinygltf::Model& m) {
             const int weights = m.meshes[0].primitives[0].attributes["WEIGHTS_0"];
             const auto& view = m.bufferViews[size_t(m.accessors[size_t(weights)].bufferView)];
             const float zero = 0;
             // Overwrites the one weight of vertex 0 that is not zero; its other three slots are
             // zero already.
             std::memcpy(&m.buffers[0].data[view.byteOffset], &zero, 4);
         },
         "vertex 0 has no weight on any bone"},
        {"an index past the vertices",
         [](tinygltf::Model& m) {
             const auto& view =
                 m.bufferViews[size_t(m.accessors[size_t(m.meshes[0].primitives[0].indices)].bufferView)];
             // Indices are single bytes too, so an offset of 2 is the third corner of the
             // triangle.
             m.buffers[0].data[view.byteOffset + 2] = 9;
         },
         "index 9 is past its 3 vertices"},
        {"an accessor longer than its buffer",
         [](tinygltf::Model& m) { m.accessors[size_t(m.meshes[0].primitives[0].attributes["NORMAL"])].count = 300; },
         "reaches past the end of its buffer"},
        {"no normals", [](tinygltf::Model& m) { m.meshes[0].primitives[0].attributes.erase("NORMAL"); },
         "has no NORMAL"},
        {"lines instead of triangles", [](tinygltf::Model& m) { m.meshes[0].primitives[0].mode = TINYGLTF_MODE_LINE; },
         "is not a triangle list"},
        {"a channel without its sampler", [](tinygltf::Model& m) { m.animations[0].channels[0].sampler = 4; },
         "clip \"Turn\", channel 0 names no sampler"},
        {"key times going back",
         [](tinygltf::Model& m) {
             const auto& view =
                 m.bufferViews[size_t(m.accessors[size_t(m.animations[0].samplers[0].input)].bufferView)];
             const float back = -1;
             // The key times are 0 and 2, four bytes each. Offset 4 is the second key, so the
             // times now run from 0 to -1.
             std::memcpy(&m.buffers[0].data[view.byteOffset + 4], &back, 4);
         },
         "never go back"},
        {"two clips of one name", [](tinygltf::Model& m) { m.animations.push_back(m.animations[0]); },
         "two clips are named \"Turn\""},
    };
    for (const Case& c : cases) {
        tinygltf::Model m = smallModel();
        c.breakIt(m);
        ModelData model;
        std::string error;
        EXPECT_FALSE(load(m, model, error)) << c.what;
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // test for a prefix.
        EXPECT_EQ(error.rfind("test.glb: ", 0), 0u) << c.what << ": " << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        EXPECT_TRUE(model.bones.empty() && model.vertices.empty()) << c.what << ": a refused model leaves nothing";
    }
}

TEST(ModelFile, FilesThatAreNotModelsAreRefused) {
    ModelData model;
    std::string error;
    // The magic and the version number are well formed, but the header announces a length of 99
    // bytes while the data ends after 12.
    const std::vector<uint8_t> junk = {'g', 'l', 'T', 'F', 2, 0, 0, 0, 99, 0, 0, 0};
    EXPECT_FALSE(engine::loadModelBytes(junk, "junk.glb", model, error));
    EXPECT_EQ(error.rfind("junk.glb: not a glTF binary model", 0), 0u) << error;

    EXPECT_FALSE(engine::loadModelFile("/nonexistent/guard.glb", model, error));
    EXPECT_EQ(error, "/nonexistent/guard.glb: cannot be read");

    // A download or a copy cut short, anywhere.
    tinygltf::Model m = smallModel();
    const std::vector<uint8_t> whole = toGlb(m);
    // A binary glTF file opens with a 12-byte header and an 8-byte chunk header. So 11 cuts inside
    // the first, 20 leaves no chunk content at all, 40 stops within the JSON, and the last cut
    // loses just the final four bytes.
    for (size_t cut : {size_t(0), size_t(11), size_t(20), size_t(40), whole.size() / 2, whole.size() - 4}) {
        const std::vector<uint8_t> part(whole.begin(), whole.begin() + std::ptrdiff_t(cut));
        EXPECT_FALSE(engine::loadModelBytes(part, "cut.glb", model, error)) << cut;
        EXPECT_EQ(error.rfind("cut.glb: ", 0), 0u) << cut << ": " << error;
    }
}

// --- The committed models -----------------------------------------------------------

const std::filesystem::path kModels = std::filesystem::path(COVERT_TEST_DIR) / "../assets/models";

// Where each joint is in `clip` at `fraction` of it, by bone name.
struct Joints {
    std::map<std::string, Vec3> at;
    // Unlike the map's own operator, at() works on a const map and throws for a bone the model
    // does not have, so a misspelt name cannot pass for a joint at the origin.
    Vec3 operator[](const std::string& bone) const { return at.at(bone); }
};

// Poses the model at one moment of one clip and gives each joint's place in model space. A clip
// the model lacks is reported through `missing` and fails the calling test here.
Joints pose(const ModelData& model, const std::string& clip, float fraction) {
    engine::Pose p;
    std::string missing;
    engine::evaluatePose(model, {clip, fraction, "", 0, 1}, p, &missing);
    EXPECT_TRUE(missing.empty()) << "no clip " << missing;
    std::vector<engine::Mat4> bones;
    engine::boneMatrices(model, p, bones);
    Joints j;
    for (size_t b = 0; b < model.bones.size(); ++b) {
        // An inverse bind takes model space to the bone's own space, so the last column of its
        // inverse is the joint's place at rest. The bone matrix moves points from their rest place
        // to their posed place, and applied to the joint itself it gives the posed joint.
        const Vec3 rest = Vec3(glm::inverse(model.bones[b].inverseBind)[3]);
        j.at[model.bones[b].name] = Vec3(bones[b] * engine::Vec4(rest, 1));
    }
    return j;
}

TEST(ShippedModels, EveryLookCarriesTheRigAndEveryClipTheGamePlays) {
    const char* clips[] = {"HumanoidWalk",
                           "HumanoidRun",
                           "SneakWalk",
                           "Fall",
                           "Cheer",
                           "HumanoidIdle",
                           "ProneForward",
                           "ProneToStand",
                           "Walk",
                           "Idle_Combat_Neck0",
                           "Idle_Combat_Shoulders",
                           "Sprint",
                           "Jump",
                           "CrouchWalk",
                           "Death",
                           "Dead"};
    for (const char* look : {"guard", "civilian", "runner", "player"}) {
        ModelData model;
        std::string error;
        // A file that does not load ends the test, as nothing could be looked up in it. A missing
        // clip only records a failure, so one run names each clip that a loaded look lacks.
        ASSERT_TRUE(engine::loadModelFile(kModels / (std::string(look) + ".glb"), model, error)) << error;
        EXPECT_EQ(model.bones.size(), 17u) << look;
        for (const char* clip : clips) EXPECT_NE(model.findClip(clip), nullptr) << look << " has no " << clip;
    }
}

// The clips do what their names say. Positions are the runtime's: y up, the
// figure facing +z.
TEST(ShippedModels, LimbsMoveAsEachClipSays) {
    ModelData m;
    std::string error;
    ASSERT_TRUE(engine::loadModelFile(kModels / "civilian.glb", m, error)) << error;
    // The standing figure supplies the heights that the crouching clips are measured against
    // further down.
    const Joints stand = pose(m, "HumanoidIdle", 0);
    EXPECT_GT(stand["Head"].y, 1.5f);
    // For a figure facing +z with y up, the runtime's right is +x. If x were not mirrored on
    // loading, the left hand would come out on the positive side.
    EXPECT_LT(stand["LeftHand"].x, 0.0f) << "the left hand is on the figure's left";

    // A quarter into a walk the left leg is ahead and the right arm with it.
    const Joints walk = pose(m, "HumanoidWalk", 0.25f);
    EXPECT_GT(walk["LeftFoot"].z, walk["RightFoot"].z + 0.2f);
    EXPECT_GT(walk["RightHand"].z, walk["LeftHand"].z + 0.1f);
    const Joints walkBack = pose(m, "HumanoidWalk", 0.75f);
    // Half a cycle later the other leg has to lead by the same margin, so a clip frozen in one
    // stride would fail.
    EXPECT_GT(walkBack["RightFoot"].z, walkBack["LeftFoot"].z + 0.2f);

    const Joints run = pose(m, "HumanoidRun", 0.25f);
    // Both gaps are taken between the feet at the same quarter of each clip, which makes the two
    // strides comparable.
    EXPECT_GT(run["LeftFoot"].z - run["RightFoot"].z, walk["LeftFoot"].z - walk["RightFoot"].z)
        << "a run strides further than a walk";
    EXPECT_LT(pose(m, "SneakWalk", 0).at["Hips"].y, stand["Hips"].y - 0.03f) << "a sneak goes crouched";
    EXPECT_LT(pose(m, "CrouchWalk", 0).at["Head"].y, stand["Head"].y - 0.25f);

    const Joints crawl = pose(m, "ProneForward", 0.3f);
    EXPECT_LT(crawl["Head"].y, 0.5f);
    EXPECT_GT(crawl["Head"].z, crawl["Hips"].z + 0.4f) << "a crawl goes head first";

    const Joints cheer = pose(m, "Cheer", 0.1f);
    EXPECT_GT(cheer["LeftHand"].y, cheer["Head"].y);
    EXPECT_GT(cheer["RightHand"].y, cheer["Head"].y);

    // The moment is given as a fraction of the whole clip, here about 0.375. One clip holds both
    // the fall and the recovery, so it is checked at that moment and again at its end.
    EXPECT_LT(pose(m, "Fall", 2.0f / 5.33f).at["Head"].y, 0.5f) << "the stumble ends on the ground";
    EXPECT_GT(pose(m, "Fall", 1.0f).at["Head"].y, 1.5f) << "and back on its feet";
    // Looking at both ends also settles the direction: the head must start low and finish high.
    EXPECT_LT(pose(m, "ProneToStand", 0).at["Head"].y, 0.5f);
    EXPECT_GT(pose(m, "ProneToStand", 1).at["Head"].y, 1.5f);
    EXPECT_LT(pose(m, "Death", 1).at["Head"].y, 0.4f);
    EXPECT_LT(pose(m, "Dead", 0.5f).at["Chest"].y, 0.4f);
}

}  // namespace
