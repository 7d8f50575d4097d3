// Mesh asset files for MeshRenderer: the collision meshes' format, drawn
// with flat faces that face the way their triangles wind.
#include <fstream>
#include <set>
#include <tuple>

#include "client/meshes.h"
#include "client_fixture.h"

namespace client_test {
namespace {

std::filesystem::path writeMesh(const std::string& text) {
    const std::filesystem::path file = scratchDir() / "mesh.json";
    std::ofstream(file) << text;
    return file;
}

TEST(MeshFile, TrianglesFaceTheSideTheyAreCounterClockwiseFrom) {
    // The unit quad facing -z, as the built-in Quad does.
    const auto file = writeMesh(R"({"vertices": [[-0.5,-0.5,0],[0.5,-0.5,0],[0.5,0.5,0],[-0.5,0.5,0]],
                                    "triangles": [0,1,2, 0,2,3]})");
    covert::client::MeshData mesh;
    std::string error;
    ASSERT_TRUE(covert::client::loadMeshFile(file, mesh, error)) << error;
    ASSERT_EQ(mesh.indices.size(), 6u);
    for (const auto& v : mesh.vertices) EXPECT_EQ(v.normal, engine::Vec3(0, 0, -1));
    const auto builtIn = covert::client::primitiveMesh(engine::MeshShape::Quad);
    EXPECT_EQ(builtIn.vertices.front().normal, engine::Vec3(0, 0, -1));
}

struct BadMesh {
    const char* name;
    const char* text;
    const char* reason;
};

class BadMeshFile : public ::testing::TestWithParam<BadMesh> {};

TEST_P(BadMeshFile, IsRefusedWithTheReason) {
    const auto file = writeMesh(GetParam().text);
    covert::client::MeshData mesh;
    std::string error;
    EXPECT_FALSE(covert::client::loadMeshFile(file, mesh, error));
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadMeshFile,
    ::testing::Values(BadMesh{"NoTriangles", R"({"vertices": []})", "\"triangles\""},
                      BadMesh{"ShortVertex", R"({"vertices": [[0,0]], "triangles": []})", "vertex 0"},
                      BadMesh{"IndexPastTheEnd", R"({"vertices": [[0,0,0]], "triangles": [0,0,1]})", "index 2"},
                      BadMesh{"PartTriangle", R"({"vertices": [[0,0,0]], "triangles": [0,0]})", "multiple of 3"},
                      BadMesh{"NotJson", "{", "mesh.json"}),
    [](const auto& info) { return std::string(info.param.name); });

// The props and weapons the generator commits: each loads, every triangle
// winds the way its normal faces (so back faces are culled, not the fronts),
// and its parts keep their own colours.
TEST(MeshFile, PropModelsLoadWithTheirColoursAndFaceOutwards) {
    const std::filesystem::path folder = dataDir() / "models/props";
    size_t models = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".glb") continue;
        ++models;
        covert::client::MeshData mesh;
        std::string error;
        ASSERT_TRUE(covert::client::loadMeshFile(entry.path(), mesh, error)) << error;
        ASSERT_FALSE(mesh.indices.empty()) << entry.path();
        size_t inward = 0;
        for (size_t i = 0; i < mesh.indices.size(); i += 3) {
            const auto& a = mesh.vertices[mesh.indices[i]];
            const auto& b = mesh.vertices[mesh.indices[i + 1]];
            const auto& c = mesh.vertices[mesh.indices[i + 2]];
            // The runtime's rule (client/meshes.h): the cross product points into the surface.
            if (glm::dot(glm::cross(b.position - a.position, c.position - a.position), a.normal) > 0) ++inward;
        }
        EXPECT_EQ(inward, 0u) << entry.path() << " has triangles wound against their normals";
        std::set<std::tuple<float, float, float>> colours;
        for (const auto& v : mesh.vertices) colours.insert({v.color.x, v.color.y, v.color.z});
        EXPECT_GT(colours.size(), 1u) << entry.path() << " lost its materials' colours";
    }
    EXPECT_GT(models, 0u) << "no prop models in " << folder;
}

TEST(MeshFile, AModelFileThatIsNotAModelIsRefusedByName) {
    const std::filesystem::path file = scratchDir() / "broken.glb";
    std::ofstream(file) << "glTF but not really";
    covert::client::MeshData mesh;
    std::string error;
    EXPECT_FALSE(covert::client::loadMeshFile(file, mesh, error));
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
}

}  // namespace
}  // namespace client_test
