/*
 * Casts rays at mesh colliders to check which side of a surface is solid, how mesh names are
 * resolved and when a change of mesh shows. The fixture's helpers put an object with a mesh in the
 * world and turn a ray's result into an optional distance, so that the tables can state a miss as
 * an empty value. No test steps the world between setting a mesh and casting at it, so each relies
 * on setMesh having effect by itself.
 */
#include <filesystem>
#include <fstream>

#include "engine/physics/mesh_collider.h"
#include "physics_fixture.h"

namespace {

using engine::MeshCollider;
using engine::Vec3;

class Meshes : public covert_test::PhysicsFixture {
protected:
    MeshCollider& mesh(const std::string& name, Vec3 at = Vec3(0), Vec3 scale = Vec3(1)) {
        engine::SceneObject& o = object("Mesh", at);
        o.transform().setLocalScale(scale);
        auto& m = o.addComponent<MeshCollider>();
        m.setMesh(name);
        return m;
    }
    std::optional<float> distance(Vec3 from, Vec3 direction) {
        auto hit = physics().raycast(from, direction);
        return hit ? std::optional<float>(hit->distance) : std::nullopt;
    }
};

// A ray counts as a hit where it meets the front of a surface, so leaving a closed shape from
// within finds nothing.
TEST_F(Meshes, PrimitivesAreOneSidedForRays) {
    struct Case {
        const char* mesh;
        Vec3 scale;
        Vec3 from;
        Vec3 direction;
        std::optional<float> distance;
    };
    // The plane faces +y and reaches 5 from its centre, so x = 6 misses it until a scale of 2
    // takes the reach to 10. The quad faces -z. The cube at scale 2 has its faces 1 from the
    // centre, hence 5 - 1 = 4.
    const Case cases[] = {
        {"Plane", Vec3(1), Vec3(3, 5, 3), Vec3(0, -1, 0), 5.0f},
        {"Plane", Vec3(1), Vec3(3, -5, 3), Vec3(0, 1, 0), std::nullopt},
        {"Plane", Vec3(1), Vec3(6, 5, 0), Vec3(0, -1, 0), std::nullopt},  // off its 10 x 10
        {"Plane", Vec3(2), Vec3(6, 5, 0), Vec3(0, -1, 0), 5.0f},
        {"Quad", Vec3(1), Vec3(0, 0, -5), Vec3(0, 0, 1), 5.0f},
        {"Quad", Vec3(1), Vec3(0, 0, 5), Vec3(0, 0, -1), std::nullopt},
        {"Cube", Vec3(2), Vec3(0, 0, -5), Vec3(0, 0, 1), 4.0f},
        {"Cube", Vec3(2), Vec3(5, 0, 0), Vec3(-1, 0, 0), 4.0f},
        {"Cube", Vec3(2), Vec3(0, 0.5f, 0), Vec3(0, 1, 0), std::nullopt},  // from inside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mesh) + " from " + std::to_string(c.from.x) + "," + std::to_string(c.from.y) + "," +
                     std::to_string(c.from.z));
        makeWorld();
        mesh(c.mesh, Vec3(0), c.scale);
        std::optional<float> d = distance(c.from, c.direction);
        // Stops here on a mismatch, since the comparison below reads both distances.
        ASSERT_EQ(d.has_value(), c.distance.has_value());
        if (d) {
            EXPECT_NEAR(*d, *c.distance, 1e-3f);
        }
    }
}

TEST_F(Meshes, MeshFilesLoadOrAreReportedByName) {
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "covert_mesh_collider_test";
    std::filesystem::create_directories(root / "meshes");
    auto write = [&](const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // mesh is loaded from it.
        std::ofstream(root / "meshes" / name) << text;
    };
    // The corners are listed so that both triangles face up, towards the ray cast down at them
    // below.
    write("ramp.json", R"({"vertices": [[0,0,0],[0,0,4],[4,2,4],[4,2,0]], "triangles": [0,1,2, 0,2,3]})");
    write("bad_vertex.json", R"({"vertices": [[0,0]], "triangles": []})");
    write("bad_index.json", R"({"vertices": [[0,0,0],[1,0,0],[0,0,1]], "triangles": [0,1,3]})");
    write("short.json", R"({"vertices": [[0,0,0],[1,0,0],[0,0,1]], "triangles": [0,1]})");
    write("not_mesh.json", R"([1, 2, 3])");
    write("broken.json", R"({"vertices": )");
    engine::Assets assets(root);
    struct Case {
        const char* mesh;
        const char* error;  // nullptr: loads
    };
    // The number in an index error is the place in the list, not the value: in [0,1,3] the entry
    // at 2 is 3, while three vertices allow 0 to 2. A path that climbs out of the root gets the
    // same answer as an unknown primitive, though it ends in .json.
    const Case cases[] = {
        {"meshes/ramp.json", nullptr},
        {"meshes/missing.json", "not read"},
        {"meshes/bad_vertex.json", "vertex 0 is not [x, y, z]"},
        {"meshes/bad_index.json", "triangle index 2 is not a vertex number"},
        {"meshes/short.json", "not a multiple of 3"},
        {"meshes/not_mesh.json", "expected an object"},
        {"meshes/broken.json", "not read"},
        {"Sphere", "neither a primitive nor a .json file"},
        {"../outside.json", "neither a primitive nor a .json file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mesh);
        makeWorld(&assets);
        log.clear();
        MeshCollider& m = mesh(c.mesh);
        if (!c.error) {
            EXPECT_TRUE(m.inWorld());
            // Halfway up the ramp, which rises by 2 over 4 along x.
            std::optional<float> d = distance(Vec3(2, 5, 2), Vec3(0, -1, 0));
            ASSERT_TRUE(d.has_value());
            EXPECT_NEAR(*d, 4.0f, 1e-3f);
            continue;
        }
        EXPECT_FALSE(m.inWorld());
        EXPECT_TRUE(loggedContaining(std::string("MeshCollider on /Mesh: mesh \"") + c.mesh + "\""));
        EXPECT_TRUE(loggedContaining(c.error));
    }
    std::filesystem::remove_all(root);
}

TEST_F(Meshes, ChangingTheMeshTakesEffectAtOnce) {
    MeshCollider& m = mesh("Plane");
    EXPECT_TRUE(distance(Vec3(0, 5, 0), Vec3(0, -1, 0)).has_value());
    // The quad stands upright in the plane z = 0, so the same downward ray now runs along it and
    // misses. A hit would mean that the plane was still there.
    m.setMesh("Quad");
    EXPECT_FALSE(distance(Vec3(0, 5, 0), Vec3(0, -1, 0)).has_value());
    EXPECT_NEAR(*distance(Vec3(0, 0, -5), Vec3(0, 0, 1)), 5.0f, 1e-3f);
}

}  // namespace
