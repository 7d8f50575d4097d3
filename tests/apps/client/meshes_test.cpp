// Mesh asset files for MeshRenderer: the collision meshes' format, drawn
// with flat faces that face the way their triangles wind.
#include <fstream>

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

}  // namespace
}  // namespace client_test
