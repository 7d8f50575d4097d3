// MeshCollider: a static triangle mesh for level geometry (floors, ramps,
// walls that are not boxes).
//
// The mesh comes from `mesh`, a name in scene files:
//   "Cube"   the unit cube centred on the origin
//   "Plane"  10 x 10 in the xz plane, facing +y
//   "Quad"   1 x 1 in the xy plane, facing -z
//   a path below assets/ ending in ".json": {"vertices": [[x, y, z], ...],
//            "triangles": [i0, i1, i2, ...]}, each triangle clockwise seen
//            from its front (the engine's left-handed frame)
// or from code through setMeshData. A mesh that cannot be read is logged with its
// name and the collider stays out of the collision world.
//
// Triangles are one-sided for ray casts (a ray from behind passes through)
// and two-sided for everything else. Two mesh colliders never touch each
// other; a mesh on a moving object is fine for queries and triggers but is
// not meant as a body's shape.
//
// "MeshCollider" in scene files.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/physics/collider.h"

namespace engine {

struct TriangleMesh {
    std::vector<Vec3> vertices;
    std::vector<uint32_t> triangles;  // three indices each
};

class MeshCollider : public Collider {
public:
    const std::string& mesh() const { return m_mesh; }
    // Loads the named mesh now (when the collider is in a world) and takes
    // effect at once.
    void setMesh(const std::string& name);
    // A mesh made by code; the name becomes empty.
    void setMeshData(TriangleMesh mesh);

    // The primitive meshes by name; nullptr for other names.
    static std::shared_ptr<const TriangleMesh> primitive(const std::string& name);

    void onEnable() override;

    static void reflect(TypeBuilder<MeshCollider>& t);

protected:
    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) const override;

private:
    void load();

    std::string m_mesh;
    bool m_loaded = false;
    std::shared_ptr<const TriangleMesh> m_data;
};

}  // namespace engine
