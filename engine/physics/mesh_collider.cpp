/*
 * Turns a named or code-built triangle list into a Bullet mesh shape. load() looks a name up among
 * the built-in primitives first and then as a JSON file, and leaves the result in m_data, which
 * makeShape wraps later. m_loaded means the name has been tried, not that it gave a mesh, so a
 * failure is logged once and not on each enable. makeShape doesn't load anything itself: without
 * an earlier load() or setMeshData it has no mesh and returns null.
 */
#include "engine/physics/mesh_collider.h"

#include <map>

#include <nlohmann/json.hpp>

#include "engine/io/assets.h"
#include "engine/physics/physics_internal.h"

namespace engine {

namespace {

// Two triangles for a square around `centre` facing u x v (clockwise seen
// from the front in the engine's left-handed frame).
void addQuad(TriangleMesh& m, const Vec3& centre, const Vec3& u, const Vec3& v) {
    // Taken before the corners are added, so the indices below point at this quad's own vertices:
    // for a cube's second face base is 4 and the indices are 4, 5, 6, 4, 6, 7.
    uint32_t base = uint32_t(m.vertices.size());
    m.vertices.push_back(centre - u - v);
    m.vertices.push_back(centre + u - v);
    m.vertices.push_back(centre + u + v);
    m.vertices.push_back(centre - u + v);
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.triangles.push_back(base + i);
}

// Faces share no corners, which gives 24 vertices and 36 indices. Swapping a face's last two
// arguments would turn it inwards.
std::shared_ptr<const TriangleMesh> makeCube() {
    auto m = std::make_shared<TriangleMesh>();
    const Vec3 x(0.5f, 0, 0), y(0, 0.5f, 0), z(0, 0, 0.5f);
    addQuad(*m, x, y, z);   // +x: y cross z = x
    addQuad(*m, -x, z, y);  // -x
    addQuad(*m, y, z, x);   // +y
    addQuad(*m, -y, x, z);  // -y
    addQuad(*m, z, x, y);   // +z
    addQuad(*m, -z, y, x);  // -z
    return m;
}

// The mesh data must outlive Bullet's view of it, so the shape holds both.
struct MeshStorage {
    std::shared_ptr<const TriangleMesh> data;
    btTriangleIndexVertexArray array;

    // Bullet keeps these raw pointers and copies nothing, so the vectors must not grow or move
    // afterwards; the const mesh held in data sees to that.
    explicit MeshStorage(std::shared_ptr<const TriangleMesh> mesh) : data(std::move(mesh)) {
        btIndexedMesh part;
        part.m_numTriangles = int(data->triangles.size() / 3);
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(data->triangles.data());
        // The stride runs from triangle to triangle, not from index to index: 12 bytes.
        part.m_triangleIndexStride = 3 * sizeof(uint32_t);
        part.m_numVertices = int(data->vertices.size());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(data->vertices.data());
        part.m_vertexStride = sizeof(Vec3);
        part.m_indexType = PHY_INTEGER;
        part.m_vertexType = PHY_FLOAT;
        array.addIndexedMesh(part, PHY_INTEGER);
    }
};

// MeshStorage must stay the first base: the Bullet shape's constructor reads the filled array to
// build its tree, and on destruction the shape goes before the data it points into.
class MeshShape : private MeshStorage, public btBvhTriangleMeshShape {
public:
    explicit MeshShape(std::shared_ptr<const TriangleMesh> mesh)
        : MeshStorage(std::move(mesh)), btBvhTriangleMeshShape(&array, true) {}
};

// A mesh file's content, or an error naming what is wrong.
std::shared_ptr<const TriangleMesh> readMesh(const nlohmann::json& doc, std::string& error) {
    auto m = std::make_shared<TriangleMesh>();
    // The order matters: indexing a const json object by a key it lacks is undefined, so
    // contains() has to come before each lookup.
    if (!doc.is_object() || !doc.contains("vertices") || !doc.contains("triangles") || !doc["vertices"].is_array() ||
        !doc["triangles"].is_array()) {
        error = "expected an object with \"vertices\" and \"triangles\" arrays";
        return nullptr;
    }
    for (const auto& v : doc["vertices"]) {
        if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
            error = "vertex " + std::to_string(m->vertices.size()) + " is not [x, y, z]";
            return nullptr;
        }
        m->vertices.emplace_back(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
    }
    for (const auto& i : doc["triangles"]) {
        // Vertices are read first so that the full count is known here; with 4 of them, 3 passes
        // and 4 is refused. The unsigned test turns away negatives and fractions, and comparing in
        // 64 bits keeps 4294967296 from wrapping to 0.
        if (!i.is_number_unsigned() || i.get<uint64_t>() >= m->vertices.size()) {
            error = "triangle index " + std::to_string(m->triangles.size()) + " is not a vertex number";
            return nullptr;
        }
        m->triangles.push_back(i.get<uint32_t>());
    }
    // An empty list passes, and makeShape then gives no shape for it.
    if (m->triangles.size() % 3 != 0) {
        error = "the triangle list holds " + std::to_string(m->triangles.size()) + " indices, not a multiple of 3";
        return nullptr;
    }
    return m;
}

}  // namespace

std::shared_ptr<const TriangleMesh> MeshCollider::primitive(const std::string& name) {
    // Built once on the first call; colliders naming the same primitive share one mesh.
    static const std::map<std::string, std::shared_ptr<const TriangleMesh>, std::less<>> primitives = [] {
        std::map<std::string, std::shared_ptr<const TriangleMesh>, std::less<>> p;
        p["Cube"] = makeCube();
        auto plane = std::make_shared<TriangleMesh>();
        addQuad(*plane, Vec3(0), Vec3(0, 0, 5), Vec3(5, 0, 0));  // z cross x = +y
        p["Plane"] = plane;
        auto quad = std::make_shared<TriangleMesh>();
        addQuad(*quad, Vec3(0), Vec3(0, 0.5f, 0), Vec3(0.5f, 0, 0));  // y cross x = -z
        p["Quad"] = quad;
        return p;
    }();
    auto it = primitives.find(name);
    return it == primitives.end() ? nullptr : it->second;
}

void MeshCollider::setMesh(const std::string& name) {
    // A name that failed to load counts as loaded too, so setting it again doesn't retry the file.
    if (name == m_mesh && m_loaded) return;
    m_mesh = name;
    m_loaded = false;
    m_data.reset();
    // Scene files set the name before the object is live; onEnable loads it.
    if (inWorld() || isActiveAndEnabled()) {
        load();
        shapeChanged();
    }
}

void MeshCollider::setMeshData(TriangleMesh mesh) {
    m_mesh.clear();
    m_data = std::make_shared<const TriangleMesh>(std::move(mesh));
    // Keeps the load() in onEnable from throwing this mesh away, since the name is now empty.
    m_loaded = true;
    shapeChanged();
}

void MeshCollider::load() {
    if (m_loaded) return;
    m_loaded = true;
    m_data.reset();
    if (m_mesh.empty()) return;
    // Primitives win over files and work without an asset folder.
    if ((m_data = primitive(m_mesh))) return;
    auto fail = [&](const std::string& why) {
        log().error("MeshCollider on " + object().path() + ": mesh \"" + m_mesh + "\" " + why);
    };
    Assets* assets = world().assets();
    if (!assets) return fail("cannot be read: there is no asset folder");
    std::filesystem::path file = assets->resolve(m_mesh);
    if (file.empty() || file.extension() != ".json")
        return fail("is neither a primitive nor a .json file below assets/");
    nlohmann::json doc;
    std::string error;
    if (!Assets::readJson(file, doc, error)) return fail("not read: " + error);
    m_data = readMesh(doc, error);
    if (!m_data) fail("not read: " + error);
}

void MeshCollider::onEnable() {
    // Comes before the base class's part so that m_data is filled by the time the collider is
    // enabled.
    load();
    Collider::onEnable();
}

std::unique_ptr<btCollisionShape> MeshCollider::makeShape(const Vec3& scale) const {
    if (!m_data || m_data->triangles.empty()) return nullptr;
    // The shape takes its own share of the mesh, so a later setMesh can't free data Bullet still
    // reads.
    auto shape = std::make_unique<MeshShape>(m_data);
    // Each axis is held to at least 0.0001, so a scale of (2, 0, 1) becomes (2, 0.0001, 1). The
    // scale sits on the shape, and the shared mesh stays as it is.
    shape->setLocalScaling(detail::toBt(glm::max(scale, Vec3(1e-4f))));
    return shape;
}

void MeshCollider::reflect(TypeBuilder<MeshCollider>& t) {
    t.name("MeshCollider").base<Collider>().property("mesh", &MeshCollider::mesh, &MeshCollider::setMesh);
}

}  // namespace engine
