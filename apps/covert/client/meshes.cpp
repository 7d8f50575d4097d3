/*
 * Turns a built-in shape or a mesh file into MeshData, a vertex list with three indices a
 * triangle. The shapes come from addQuad and addDisc for flat faces and from revolve for round
 * ones. All three pass their triangles through addTriangle, which settles the winding, so shape
 * code may give corners in either order. loadMeshFile does without it: a .glb model's indices are
 * taken as they come, and a JSON mesh's own winding decides its normals. Nothing is cached, so
 * each call builds its mesh anew.
 */
#include "client/meshes.h"

#include <cmath>

#include <glm/gtc/constants.hpp>
#include <nlohmann/json.hpp>

#include "engine/io/assets.h"
#include "engine/io/model_file.h"

namespace covert::client {

using engine::Vec3;

namespace {

// Neutral in the product with the renderer's colour, so shapes and JSON meshes show that colour
// unchanged.
const engine::Vec4 kWhite(1);

// Adds a triangle of vertices already in the list, turned so that it faces
// `outward` (see the winding rule in the header).
void addTriangle(MeshData& m, uint32_t a, uint32_t b, uint32_t c, const Vec3& outward) {
    const Vec3 pa = m.vertices[a].position, pb = m.vertices[b].position, pc = m.vertices[c].position;
    // A cross product along `outward` means the wrong winding here, and exchanging two corners
    // reverses it. For quad() the first triangle gives cross (0, 0, 1) against the normal (0, 0,
    // -1): the dot is -1 and the order stays.
    if (glm::dot(glm::cross(pb - pa, pc - pa), outward) > 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

// A quad a-b-c-d (in order round its edge) facing `normal`.
void addQuad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal) {
    // The two triangles share these four vertices. layoutLightMap joins triangles by common vertex
    // index, so the face ends up in one chart.
    const auto base = uint32_t(m.vertices.size());
    for (const Vec3& p : {a, b, c, d}) m.vertices.push_back({p, normal, kWhite});
    addTriangle(m, base, base + 1, base + 2, normal);
    addTriangle(m, base, base + 2, base + 3, normal);
}

MeshData cube() {
    MeshData m;
    const float h = 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {-1.0f, 1.0f}) {
            Vec3 n(0), u(0), v(0);
            n[axis] = side;
            // The other two axes in cyclic order: for axis 1 (y), u runs along z and v along x.
            // This makes a-b-c wind one way on the +1 side and the other way on the -1 side;
            // addTriangle evens that out. Each face has four vertices of its own, 24 in all, which
            // keeps the edges hard.
            u[(axis + 1) % 3] = h;
            v[(axis + 2) % 3] = h;
            const Vec3 c = n * h;
            addQuad(m, c - u - v, c + u - v, c + u + v, c - u + v, n);
        }
    }
    return m;
}

// A surface of revolution about y: `ring(i)` gives the profile's radius, height
// and the profile normal's (radial, y) parts for ring i of `rings`.
template <class Profile>
MeshData revolve(int rings, int slices, Profile ring) {
    MeshData m;
    for (int i = 0; i < rings; ++i) {
        const auto [radius, y, nr, ny] = ring(i);
        // One vertex more than there are slices: the last lies on the first, at a full turn, so
        // the index arithmetic below can use a + 1 without wrapping round.
        for (int s = 0; s <= slices; ++s) {
            const float a = glm::two_pi<float>() * float(s) / float(slices);
            const float cx = std::cos(a), cz = std::sin(a);
            m.vertices.push_back(
                {Vec3(radius * cx, y, radius * cz), glm::normalize(Vec3(nr * cx, ny, nr * cz)), kWhite});
        }
    }
    const uint32_t stride = uint32_t(slices + 1);
    for (int i = 0; i + 1 < rings; ++i) {
        for (int s = 0; s < slices; ++s) {
            // a and b are neighbours on ring i, c and d the ones above them on ring i + 1. Adding
            // the normals of the opposite corners a and d gives a direction out of the middle of
            // the patch, enough to choose the winding.
            const uint32_t a = uint32_t(i) * stride + uint32_t(s), b = a + 1, c = a + stride, d = c + 1;
            // Rings that meet at a pole make one of the two triangles empty.
            const Vec3 outward = m.vertices[a].normal + m.vertices[d].normal;
            if (m.vertices[a].position != m.vertices[b].position) addTriangle(m, a, b, d, outward);
            if (m.vertices[c].position != m.vertices[d].position) addTriangle(m, a, d, c, outward);
        }
    }
    return m;
}

// One ring of a profile for revolve, which normalises (nr, ny) after turning it; the pair needs no
// unit length but must not be zero.
struct Ring {
    float radius, y, nr, ny;
};

MeshData sphere() {
    const int stacks = 16;
    return revolve(stacks + 1, 24, [&](int i) {
        // Runs from -pi/2 at the bottom to pi/2 at the top; ring 8 of 0..16 is the equator, with
        // radius 0.5 and y 0.
        const float phi = glm::pi<float>() * float(i) / float(stacks) - glm::half_pi<float>();
        return Ring{0.5f * std::cos(phi), 0.5f * std::sin(phi), std::cos(phi), std::sin(phi)};
    });
}

MeshData capsule() {
    // Two hemispheres 0.5 across joined by a 1-high tube: 2 high in all.
    const int half = 8;
    return revolve(2 * (half + 1), 24, [&](int i) {
        // The equator is used twice: rings 8 and 9 both get k = 8 and phi = 0, but y is -0.5 and
        // 0.5. The strip between them is the tube, and its normals are level at both ends. Without
        // the i - 1 the upper half would start a step above its equator.
        const bool top = i > half;
        const int k = top ? i - 1 : i;
        const float phi = glm::pi<float>() * float(k) / float(2 * half) - glm::half_pi<float>();
        return Ring{0.5f * std::cos(phi), 0.5f * std::sin(phi) + (top ? 0.5f : -0.5f), std::cos(phi), std::sin(phi)};
    });
}

void addDisc(MeshData& m, float y, float radius, int slices) {
    // The sign of y picks the side, so this suits only caps of a solid centred on the origin.
    const Vec3 normal(0, y > 0 ? 1.0f : -1.0f, 0);
    const auto centre = uint32_t(m.vertices.size());
    m.vertices.push_back({Vec3(0, y, 0), normal, kWhite});
    for (int s = 0; s <= slices; ++s) {
        const float a = glm::two_pi<float>() * float(s) / float(slices);
        m.vertices.push_back({Vec3(radius * std::cos(a), y, radius * std::sin(a)), normal, kWhite});
    }
    for (int s = 0; s < slices; ++s) addTriangle(m, centre, centre + 1 + uint32_t(s), centre + 2 + uint32_t(s), normal);
}

MeshData cylinder() {
    const int slices = 24;
    MeshData m = revolve(2, slices, [](int i) { return Ring{0.5f, i == 0 ? -1.0f : 1.0f, 1, 0}; });
    // The caps bring their own rim vertices, since the side's have level normals and sharing them
    // would round off the edge.
    addDisc(m, 1.0f, 0.5f, slices);
    addDisc(m, -1.0f, 0.5f, slices);
    return m;
}

MeshData plane() {
    MeshData m;
    addQuad(m, {-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}, {0, 1, 0});
    return m;
}

MeshData quad() {
    MeshData m;
    addQuad(m, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, -1});
    return m;
}

}  // namespace

MeshData primitiveMesh(engine::MeshShape shape) {
    using engine::MeshShape;
    switch (shape) {
        case MeshShape::Cube:
            return cube();
        case MeshShape::Sphere:
            return sphere();
        case MeshShape::Capsule:
            return capsule();
        case MeshShape::Cylinder:
            return cylinder();
        case MeshShape::Plane:
            return plane();
        case MeshShape::Quad:
            return quad();
        case MeshShape::Mesh:
            break;
    }
    return {};
}

bool loadMeshFile(const std::filesystem::path& file, MeshData& out, std::string& error) {
    // Compared exactly, so any other spelling, ".GLB" included, is read as JSON. On both paths
    // `out` is written only after everything has succeeded; a failed load leaves the caller's mesh
    // as it was.
    if (file.extension() == ".glb") {
        engine::ModelData model;
        if (!engine::loadModelFile(file, model, error)) return false;
        out.vertices.clear();
        for (const engine::ModelVertex& v : model.vertices) out.vertices.push_back({v.position, v.normal, v.color});
        out.indices = std::move(model.indices);
        return true;
    }
    nlohmann::json doc;
    if (!engine::Assets::readJson(file, doc, error)) return false;
    const std::string where = file.string() + ": ";
    const auto vertices = doc.find("vertices");
    const auto triangles = doc.find("triangles");
    // find() on a document that is not an object returns end(), so the lookups above may come
    // before this test.
    if (!doc.is_object() || vertices == doc.end() || triangles == doc.end() || !vertices->is_array() ||
        !triangles->is_array()) {
        error = where + "a mesh needs the arrays \"vertices\" and \"triangles\"";
        return false;
    }
    std::vector<Vec3> points;
    for (const auto& v : *vertices) {
        if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
            error = where + "vertex " + std::to_string(points.size()) + " is not [x, y, z]";
            return false;
        }
        points.emplace_back(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
    }
    // Checked first because the loop below reads three indices at a time: with 7 of them the last
    // pass would run past the end.
    if (triangles->size() % 3 != 0) {
        error = where + "\"triangles\" holds " + std::to_string(triangles->size()) + " indices, not a multiple of 3";
        return false;
    }
    MeshData m;
    for (size_t t = 0; t < triangles->size(); t += 3) {
        Vec3 p[3];
        for (size_t k = 0; k < 3; ++k) {
            const auto& index = (*triangles)[t + k];
            // The parser marks only whole numbers without a minus sign as unsigned, so -1 and 1.0
            // are both refused here.
            if (!index.is_number_unsigned() || index.get<size_t>() >= points.size()) {
                error = where + "triangle index " + std::to_string(t + k) + " is not a vertex";
                return false;
            }
            p[k] = points[index.get<size_t>()];
        }
        // Counter-clockwise from the front: the cross product points inward.
        const Vec3 normal = engine::math::normalizeSafe(-glm::cross(p[1] - p[0], p[2] - p[0]));
        // Points are not shared between triangles, as each corner carries its face's normal: 8
        // points and 12 triangles become 36 vertices. Corners (0,0,0), (1,0,0), (0,1,0) have the
        // cross product (0,0,1) and so face -z.
        const auto base = uint32_t(m.vertices.size());
        for (const Vec3& q : p) m.vertices.push_back({q, normal, kWhite});
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
    }
    out = std::move(m);
    return true;
}

}  // namespace covert::client
