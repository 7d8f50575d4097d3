#include "client/light_map.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

#include <glm/glm.hpp>

namespace covert::client {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {

struct Triangle {
    uint32_t corner[3];  // into the source mesh's vertices, counter-clockwise from the front
    Vec3 normal;         // of the face, outwards
    float area = 0;
};

struct Chart {
    size_t source = 0;
    std::vector<size_t> triangles;  // into the source's
    Vec3 tangent{1, 0, 0}, bitangent{0, 1, 0};
    float u0 = 0, v0 = 0, uExtent = 0, vExtent = 0;  // metres on the chart's plane
    int width = 0, height = 0;                       // texels, padding included
    int x = 0, y = 0;
};

struct Source {
    std::vector<Vec3> positions, normals;  // world
    std::vector<Triangle> triangles;
    bool placed = true;
};

int dominantAxis(const Vec3& n) {
    const Vec3 a = glm::abs(n);
    const int axis = a.x >= a.y && a.x >= a.z ? 0 : a.y >= a.z ? 1 : 2;
    return axis * 2 + (n[axis] < 0 ? 1 : 0);
}

size_t findRoot(std::vector<size_t>& parent, size_t i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
}

// The chart's plane: the one its triangles' mean normal faces, unless the
// triangles bend too far round for that (then the axis they all face).
void choosePlane(const Source& s, Chart& c, int axis) {
    Vec3 mean(0);
    for (size_t t : c.triangles) mean += s.triangles[t].normal * s.triangles[t].area;
    Vec3 n = glm::length(mean) > 1e-8f ? glm::normalize(mean) : Vec3(0);
    bool flat = glm::length(n) > 0;
    for (size_t t : c.triangles) flat = flat && glm::dot(s.triangles[t].normal, n) > 0.3f;
    if (!flat) {
        n = Vec3(0);
        n[axis / 2] = axis % 2 ? -1.0f : 1.0f;
    }
    // Tangents along the world's axes where the face allows, so a wall's
    // chart runs along the wall.
    const Vec3 up = std::abs(n.y) > 0.9f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    c.tangent = glm::normalize(glm::cross(up, n));
    c.bitangent = glm::cross(n, c.tangent);
    float u1 = -1e30f, v1 = -1e30f;
    c.u0 = c.v0 = 1e30f;
    for (size_t t : c.triangles)
        for (uint32_t k : s.triangles[t].corner) {
            const float u = glm::dot(s.positions[k], c.tangent), v = glm::dot(s.positions[k], c.bitangent);
            c.u0 = std::min(c.u0, u);
            c.v0 = std::min(c.v0, v);
            u1 = std::max(u1, u);
            v1 = std::max(v1, v);
        }
    c.uExtent = u1 - c.u0;
    c.vExtent = v1 - c.v0;
}

// Texels the chart takes at `texel` metres each: its face from the centre of
// its first texel to that of its last, and the padding round it.
void sizeChart(Chart& c, float texel, int padding) {
    c.width = int(std::ceil(c.uExtent / texel)) + 1 + 2 * padding;
    c.height = int(std::ceil(c.vExtent / texel)) + 1 + 2 * padding;
}

// Shelf packing of the charts of placed sources, in `order`; the atlas's
// width and height, or a height over `maxSize` when they do not fit.
std::pair<int, int> pack(std::vector<Chart>& charts, const std::vector<size_t>& order,
                         const std::vector<Source>& sources, int maxSize) {
    int64_t area = 0;
    int widest = 1;
    for (size_t i : order) {
        if (!sources[charts[i].source].placed) continue;
        area += int64_t(charts[i].width) * charts[i].height;
        widest = std::max(widest, charts[i].width);
    }
    int width = 64;
    while (width < maxSize && (width < widest || int64_t(width) * width < area * 5 / 4)) width *= 2;
    for (;;) {
        int x = 0, y = 0, shelf = 0;
        for (size_t i : order) {
            Chart& c = charts[i];
            if (!sources[c.source].placed) continue;
            if (x + c.width > width) {
                y += shelf;
                x = shelf = 0;
            }
            c.x = x;
            c.y = y;
            x += c.width;
            shelf = std::max(shelf, c.height);
        }
        const int height = y + shelf;
        if (height <= width || width >= maxSize) return {width, height};
        width *= 2;
    }
}

}  // namespace

LightMapLayout layoutLightMap(std::span<const LightMapSource> given, const LightMapLimits& limits) {
    LightMapLayout out;
    std::vector<Source> sources(given.size());
    std::vector<Chart> charts;
    for (size_t si = 0; si < given.size(); ++si) {
        const LightMapSource& g = given[si];
        Source& s = sources[si];
        if (!g.mesh) {
            s.placed = false;
            continue;
        }
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(g.model)));
        const bool mirrored = glm::determinant(glm::mat3(g.model)) < 0;
        for (const MeshVertex& v : g.mesh->vertices) {
            s.positions.push_back(Vec3(g.model * Vec4(v.position, 1)));
            const Vec3 n = normalMatrix * v.normal;
            s.normals.push_back(glm::length(n) > 0 ? glm::normalize(n) : Vec3(0, 1, 0));
        }
        for (size_t i = 0; i + 2 < g.mesh->indices.size(); i += 3) {
            Triangle t{{g.mesh->indices[i], g.mesh->indices[i + 1], g.mesh->indices[i + 2]}, Vec3(0), 0};
            // A mirroring transform turns the winding round; the merged
            // world is drawn with one winding, so it is turned back.
            if (mirrored) std::swap(t.corner[1], t.corner[2]);
            const Vec3 a = s.positions[t.corner[0]], b = s.positions[t.corner[1]], c = s.positions[t.corner[2]];
            const Vec3 cross = glm::cross(b - a, c - a);
            t.area = glm::length(cross) * 0.5f;
            if (t.area < 1e-9f) continue;  // draws nothing
            // Counter-clockwise from the front in this left-handed space:
            // the cross product points into the surface.
            t.normal = -cross / (t.area * 2);
            s.triangles.push_back(t);
        }
        // Charts: touching triangles that face the same way.
        std::vector<size_t> parent(s.triangles.size());
        std::iota(parent.begin(), parent.end(), size_t(0));
        std::map<std::pair<uint32_t, int>, size_t> firstAtCorner;
        for (size_t t = 0; t < s.triangles.size(); ++t) {
            const int axis = dominantAxis(s.triangles[t].normal);
            for (uint32_t k : s.triangles[t].corner) {
                auto [it, added] = firstAtCorner.try_emplace({k, axis}, t);
                if (!added) parent[findRoot(parent, t)] = findRoot(parent, it->second);
            }
        }
        std::map<size_t, size_t> chartOf;
        for (size_t t = 0; t < s.triangles.size(); ++t) {
            auto [it, added] = chartOf.try_emplace(findRoot(parent, t), charts.size());
            if (added) {
                charts.emplace_back();
                charts.back().source = si;
            }
            charts[it->second].triangles.push_back(t);
        }
        for (auto& [root, index] : chartOf) choosePlane(s, charts[index], dominantAxis(s.triangles[root].normal));
    }

    // A source with a face too large for the atlas at the coarsest texel stays out.
    for (Chart& c : charts) {
        sizeChart(c, limits.coarsestTexel, limits.padding);
        if (c.width > limits.maxSize || c.height > limits.maxSize) sources[c.source].placed = false;
    }
    auto placeInOrder = [&] {
        std::vector<size_t> order(charts.size());
        std::iota(order.begin(), order.end(), size_t(0));
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return charts[a].height != charts[b].height ? charts[a].height > charts[b].height
                                                        : charts[a].width > charts[b].width;
        });
        return order;
    };
    float texel = limits.finestTexel;
    std::pair<int, int> size{0, 0};
    for (;;) {
        for (Chart& c : charts) sizeChart(c, texel, limits.padding);
        size = pack(charts, placeInOrder(), sources, limits.maxSize);
        if (size.second <= limits.maxSize) break;
        if (texel * 1.25f > limits.coarsestTexel * 1.0001f) {
            // Even the coarsest does not hold them all: the renderer taking
            // the most texels (an open level's ground) stays out, the rest
            // is packed again, so that as many renderers as can be keep
            // their light map.
            std::vector<int64_t> area(sources.size(), 0);
            for (const Chart& c : charts) area[c.source] += int64_t(c.width) * c.height;
            size_t largest = 0;
            for (size_t i = 0; i < sources.size(); ++i)
                if (sources[i].placed && (!sources[largest].placed || area[i] > area[largest])) largest = i;
            sources[largest].placed = false;
            continue;
        }
        texel *= 1.25f;
    }

    out.texel = texel;
    out.placed.resize(given.size());
    for (size_t si = 0; si < given.size(); ++si) out.placed[si] = sources[si].placed;
    if (size.second == 0) return out;
    out.width = size.first;
    out.height = size.second;
    std::vector<std::vector<size_t>> chartsOf(given.size());
    for (size_t i = 0; i < charts.size(); ++i) chartsOf[charts[i].source].push_back(i);
    for (size_t si = 0; si < given.size(); ++si) {
        const Source& s = sources[si];
        if (!s.placed || chartsOf[si].empty()) continue;
        LightMapLayout::Part part;
        part.source = si;
        part.firstTriangleIndex = uint32_t(out.triangles.size());
        part.firstEdgeIndex = uint32_t(out.edges.size());
        part.min = Vec3(1e30f);
        part.max = Vec3(-1e30f);
        const MeshData& mesh = *given[si].mesh;
        for (size_t ci : chartsOf[si]) {
            const Chart& c = charts[ci];
            ++out.charts;
            std::map<uint32_t, uint32_t> vertexOf;
            for (size_t t : c.triangles) {
                uint32_t corners[3];
                for (int k = 0; k < 3; ++k) {
                    const uint32_t from = s.triangles[t].corner[k];
                    auto [it, added] = vertexOf.try_emplace(from, uint32_t(out.vertices.size()));
                    if (added) {
                        const Vec3 p = s.positions[from];
                        const float u = (glm::dot(p, c.tangent) - c.u0) / texel,
                                    v = (glm::dot(p, c.bitangent) - c.v0) / texel;
                        const float pad = float(limits.padding) + 0.5f;
                        out.vertices.push_back({p, s.normals[from], mesh.vertices[from].color * given[si].color,
                                                Vec2((float(c.x) + pad + u) / float(out.width),
                                                     (float(c.y) + pad + v) / float(out.height)),
                                                mesh.vertices[from].position, mesh.vertices[from].normal});
                        part.min = glm::min(part.min, p);
                        part.max = glm::max(part.max, p);
                    }
                    corners[k] = it->second;
                }
                out.triangles.insert(out.triangles.end(), corners, corners + 3);
                for (int k = 0; k < 3; ++k) {
                    out.edges.push_back(corners[k]);
                    out.edges.push_back(corners[(k + 1) % 3]);
                }
            }
        }
        part.triangleIndexCount = uint32_t(out.triangles.size()) - part.firstTriangleIndex;
        part.edgeIndexCount = uint32_t(out.edges.size()) - part.firstEdgeIndex;
        out.parts.push_back(part);
    }
    return out;
}

}  // namespace covert::client
