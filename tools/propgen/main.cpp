// covert_propgen: writes the props and the kit's weapons as glTF binaries
// (assets/models/props/NAME.glb): crates, desks, doors, shelves, lamps,
// security cameras, laser emitters, metal detectors, a car, a helicopter,
// a plane, the objective arrow, and the pistol, rifle, shotgun and sniper
// rifle as the player holds them in view, with the hands and forearms that
// hold them. Each is built from boxes, cylinders and cones, one material per
// colour, bound whole to a single "Root" bone so the runtime's model reader
// takes it like a character. Sizes are in metres, the model standing on
// y = 0 and facing +z (a weapon's muzzle points along +z, its grip at the
// origin).
//
//   covert_propgen OUTPUT_FOLDER
#include <cmath>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include <tiny_gltf.h>
#include <glm/glm.hpp>

namespace {

using glm::vec3;
using glm::vec4;

struct Part {
    std::vector<float> positions, normals;
    std::vector<uint16_t> indices;
};

// A prop in the making: triangles gathered by colour.
class Prop {
public:
    explicit Prop(std::string name) : name(std::move(name)) {}

    // An axis-aligned box from its centre and full size.
    Prop& box(vec3 centre, vec3 size, vec4 color) {
        Part& p = part(color);
        const vec3 h = size * 0.5f;
        for (int axis = 0; axis < 3; ++axis)
            for (float side : {-1.0f, 1.0f}) {
                vec3 n(0), u(0), v(0);
                n[axis] = side;
                u[(axis + 1) % 3] = 1;
                v[(axis + 2) % 3] = 1;
                if (side < 0) std::swap(u, v);  // keep the winding counter-clockwise from outside
                const vec3 c = centre + n * h;
                quad(p, c + (-u - v) * h, c + (u - v) * h, c + (u + v) * h, c + (-u + v) * h, n);
            }
        return *this;
    }

    // A closed cylinder along `axis` (0 x, 1 y, 2 z) from its centre.
    Prop& cylinder(vec3 centre, float radius, float length, int axis, vec4 color, int sides = 16) {
        Part& p = part(color);
        auto around = [&](float a, float along) {
            vec3 q(0);
            q[axis] = along;
            q[(axis + 1) % 3] = std::cos(a) * radius;
            q[(axis + 2) % 3] = std::sin(a) * radius;
            return centre + q;
        };
        const float h = length * 0.5f;
        vec3 up(0);
        up[axis] = 1;
        for (int s = 0; s < sides; ++s) {
            const float a0 = 6.2831853f * float(s) / float(sides), a1 = 6.2831853f * float(s + 1) / float(sides);
            const vec3 b0 = around(a0, -h), b1 = around(a1, -h), t0 = around(a0, h), t1 = around(a1, h);
            const vec3 mid = glm::normalize((b0 + b1) * 0.5f - (centre - up * h));
            quad(p, b0, t0, t1, b1, mid);
            triangle(p, centre + up * h, t1, t0, up);
            triangle(p, centre - up * h, b0, b1, -up);
        }
        return *this;
    }

    // A closed cone along +`axis` from the centre of its base to its tip.
    Prop& cone(vec3 base, float radius, float length, int axis, vec4 color, int sides = 16) {
        Part& p = part(color);
        vec3 up(0);
        up[axis] = 1;
        const vec3 tip = base + up * length;
        auto around = [&](float a) {
            vec3 q(0);
            q[(axis + 1) % 3] = std::cos(a) * radius;
            q[(axis + 2) % 3] = std::sin(a) * radius;
            return base + q;
        };
        for (int s = 0; s < sides; ++s) {
            const float a0 = 6.2831853f * float(s) / float(sides), a1 = 6.2831853f * float(s + 1) / float(sides);
            const vec3 b0 = around(a0), b1 = around(a1);
            const vec3 out = glm::normalize((b0 + b1) * 0.5f - base);
            triangle(p, tip, b0, b1, glm::normalize(out * length + up * radius));
            triangle(p, base, b1, b0, -up);
        }
        return *this;
    }

    // A round limb from `from` (radius r0) to `to` (radius r1), open at both
    // ends: what it reaches into (a hand, the edge of the view) hides them.
    Prop& limb(vec3 from, vec3 to, float r0, float r1, vec4 color, int sides = 12) {
        Part& p = part(color);
        const vec3 axis = glm::normalize(to - from);
        const vec3 side = glm::normalize(glm::cross(axis, std::abs(axis.y) < 0.9f ? vec3(0, 1, 0) : vec3(1, 0, 0)));
        const vec3 up = glm::cross(side, axis);
        auto ring = [&](float a) { return side * std::cos(a) + up * std::sin(a); };
        for (int s = 0; s < sides; ++s) {
            const float a0 = 6.2831853f * float(s) / float(sides), a1 = 6.2831853f * float(s + 1) / float(sides);
            const vec3 d0 = ring(a0), d1 = ring(a1);
            quad(p, from + d0 * r0, from + d1 * r0, to + d1 * r1, to + d0 * r1, glm::normalize(ring((a0 + a1) * 0.5f)));
        }
        return *this;
    }

    std::string name;
    std::map<std::vector<float>, Part> parts;  // by colour, so the file's order is fixed

private:
    Part& part(vec4 c) { return parts[{c.r, c.g, c.b, c.a}]; }

    static void vertex(Part& p, vec3 q, vec3 n) {
        p.positions.insert(p.positions.end(), {q.x, q.y, q.z});
        p.normals.insert(p.normals.end(), {n.x, n.y, n.z});
    }
    // Counter-clockwise seen from where `n` points, as glTF's front faces are;
    // turned round when the corners come the other way.
    static void triangle(Part& p, vec3 a, vec3 b, vec3 c, vec3 n) {
        if (glm::dot(glm::cross(b - a, c - a), n) < 0) std::swap(b, c);
        const auto base = uint16_t(p.positions.size() / 3);
        for (const vec3& q : {a, b, c}) vertex(p, q, n);
        p.indices.insert(p.indices.end(), {base, uint16_t(base + 1), uint16_t(base + 2)});
    }
    static void quad(Part& p, vec3 a, vec3 b, vec3 c, vec3 d, vec3 n) {
        triangle(p, a, b, c, n);
        triangle(p, a, c, d, n);
    }
};

const vec4 kWood{0.55f, 0.38f, 0.2f, 1}, kDarkWood{0.36f, 0.24f, 0.12f, 1}, kSteel{0.55f, 0.57f, 0.6f, 1},
    kDarkSteel{0.18f, 0.19f, 0.21f, 1}, kBlack{0.07f, 0.07f, 0.08f, 1}, kWhite{0.9f, 0.9f, 0.88f, 1},
    kRed{0.85f, 0.08f, 0.06f, 1}, kGlass{0.35f, 0.5f, 0.6f, 1}, kLight{1.0f, 0.93f, 0.7f, 1},
    kOlive{0.3f, 0.34f, 0.2f, 1}, kCarPaint{0.16f, 0.27f, 0.5f, 1};

const vec4 kSkin{0.72f, 0.53f, 0.4f, 1}, kSleeve{0.3f, 0.34f, 0.24f, 1};
// A gun in view is lit by whatever lamp is near the player, often only the
// ambient light of a corridor: true gun-black would read as a hole in the
// picture, so the kit's finishes are a step lighter than the props'.
const vec4 kGunSteel{0.4f, 0.41f, 0.44f, 1}, kGunPolymer{0.27f, 0.27f, 0.26f, 1}, kGunBlack{0.18f, 0.18f, 0.19f, 1},
    kGunOlive{0.4f, 0.45f, 0.28f, 1};

// The hand round a weapon's grip (its centre `gripY` below and `gripZ`
// ahead of the origin), its forearm running back and down out of the view, and the other hand
// on the fore-end at `fore` with its forearm coming in from the lower left.
void hands(Prop& p, float gripY, float gripZ, vec3 fore) {
    p.box({0.003f, gripY - 0.005f, gripZ - 0.012f}, {0.048f, 0.07f, 0.06f}, kSkin);   // palm
    p.box({0.0f, gripY - 0.01f, gripZ + 0.026f}, {0.042f, 0.06f, 0.02f}, kSkin);      // fingers
    p.box({-0.02f, gripY + 0.042f, gripZ + 0.012f}, {0.012f, 0.014f, 0.05f}, kSkin);  // thumb
    p.limb({0.006f, gripY - 0.02f, gripZ - 0.04f}, {0.09f, gripY - 0.2f, gripZ - 0.34f}, 0.03f, 0.038f, kSleeve);
    p.box(fore + vec3(0, -0.01f, 0), {0.066f, 0.04f, 0.085f}, kSkin);
    p.limb(fore + vec3(-0.015f, -0.02f, -0.03f), fore + vec3(-0.2f, -0.2f, -0.28f), 0.03f, 0.04f, kSleeve);
}

std::vector<Prop> props() {
    std::vector<Prop> all;
    {
        Prop p("crate");
        p.box({0, 0.5f, 0}, {0.96f, 0.96f, 0.96f}, kWood);
        // Frame boards along the twelve edges.
        for (float a : {-0.47f, 0.47f})
            for (float b : {-0.47f, 0.47f}) {
                p.box({a, 0.5f, b}, {0.08f, 1, 0.08f}, kDarkWood);
                p.box({0, 0.5f + a, b}, {1, 0.08f, 0.08f}, kDarkWood);
                p.box({a, 0.5f + b, 0}, {0.08f, 0.08f, 1}, kDarkWood);
            }
        all.push_back(p);
    }
    {
        Prop p("desk");
        p.box({0, 0.74f, 0}, {1.6f, 0.05f, 0.8f}, kWood);
        for (float x : {-0.75f, 0.75f})
            for (float z : {-0.35f, 0.35f}) p.box({x, 0.36f, z}, {0.05f, 0.72f, 0.05f}, kSteel);
        p.box({0.5f, 0.5f, 0}, {0.5f, 0.42f, 0.7f}, kDarkWood);
        p.box({0.5f, 0.58f, -0.36f}, {0.14f, 0.03f, 0.02f}, kSteel);
        all.push_back(p);
    }
    {
        Prop p("door");
        p.box({0, 1.05f, 0}, {0.9f, 2.1f, 0.05f}, kWood);
        p.box({-0.49f, 1.1f, 0}, {0.08f, 2.2f, 0.12f}, kDarkWood);
        p.box({0.49f, 1.1f, 0}, {0.08f, 2.2f, 0.12f}, kDarkWood);
        p.box({0, 2.16f, 0}, {1.06f, 0.08f, 0.12f}, kDarkWood);
        p.cylinder({0.33f, 1.0f, -0.05f}, 0.025f, 0.12f, 2, kSteel, 10);
        p.cylinder({0.33f, 1.0f, 0.05f}, 0.025f, 0.12f, 2, kSteel, 10);
        all.push_back(p);
    }
    {
        Prop p("shelf");
        for (float x : {-0.7f, 0.7f}) p.box({x, 1, 0}, {0.04f, 2, 0.45f}, kSteel);
        for (float y : {0.1f, 0.6f, 1.1f, 1.6f, 1.98f}) p.box({0, y, 0}, {1.4f, 0.03f, 0.45f}, kSteel);
        p.box({-0.35f, 0.75f, 0}, {0.4f, 0.27f, 0.35f}, kWood);
        p.box({0.3f, 1.25f, 0.02f}, {0.5f, 0.28f, 0.3f}, kDarkWood);
        all.push_back(p);
    }
    {
        // Hangs from the ceiling: the origin is where the cord meets it.
        Prop p("lamp");
        p.cylinder({0, -0.3f, 0}, 0.01f, 0.6f, 1, kBlack, 6);
        p.cylinder({0, -0.66f, 0}, 0.22f, 0.14f, 1, kDarkSteel, 20);
        p.cylinder({0, -0.74f, 0}, 0.08f, 0.04f, 1, kLight, 12);
        all.push_back(p);
    }
    {
        // Mounted on a wall behind it (at z = 0.12), looking along +z.
        Prop p("security_camera");
        p.box({0, 0, 0.1f}, {0.14f, 0.2f, 0.04f}, kWhite);
        p.cylinder({0, 0, 0.02f}, 0.025f, 0.14f, 2, kWhite, 8);
        p.box({0, 0.02f, -0.16f}, {0.14f, 0.12f, 0.32f}, kWhite);
        p.cylinder({0, 0.02f, -0.33f}, 0.045f, 0.04f, 2, kBlack, 14);
        p.cylinder({0, 0.02f, -0.355f}, 0.03f, 0.012f, 2, kGlass, 14);
        p.box({0.05f, 0.06f, -0.1f}, {0.02f, 0.02f, 0.02f}, kRed);
        all.push_back(p);
    }
    {
        Prop p("laser_emitter");
        p.box({0, 0.05f, 0}, {0.16f, 0.1f, 0.16f}, kDarkSteel);
        p.cylinder({0, 0.2f, 0}, 0.035f, 0.22f, 1, kSteel, 12);
        p.cylinder({0, 0.25f, 0.04f}, 0.02f, 0.03f, 2, kRed, 10);
        all.push_back(p);
    }
    {
        // A walk-through arch; one passes through it along z.
        Prop p("metal_detector");
        for (float x : {-0.45f, 0.45f}) p.box({x, 1.05f, 0}, {0.12f, 2.1f, 0.5f}, kWhite);
        p.box({0, 2.16f, 0}, {1.02f, 0.14f, 0.5f}, kWhite);
        p.box({0.45f, 1.5f, -0.26f}, {0.08f, 0.2f, 0.02f}, kDarkSteel);
        p.box({0.45f, 1.55f, -0.275f}, {0.03f, 0.03f, 0.01f}, kRed);
        all.push_back(p);
    }
    {
        Prop p("car");
        p.box({0, 0.6f, 0}, {1.8f, 0.6f, 4.2f}, kCarPaint);
        p.box({0, 1.15f, -0.2f}, {1.6f, 0.5f, 2.2f}, kGlass);
        p.box({0, 1.42f, -0.2f}, {1.62f, 0.05f, 2.0f}, kCarPaint);
        for (float x : {-0.85f, 0.85f})
            for (float z : {-1.35f, 1.35f}) p.cylinder({x, 0.36f, z}, 0.36f, 0.26f, 0, kBlack, 18);
        for (float x : {-0.6f, 0.6f}) {
            p.box({x, 0.72f, 2.1f}, {0.3f, 0.12f, 0.02f}, kLight);
            p.box({x, 0.72f, -2.1f}, {0.3f, 0.1f, 0.02f}, kRed);
        }
        all.push_back(p);
    }
    {
        Prop p("helicopter");
        p.box({0, 1.5f, 0.4f}, {1.8f, 1.6f, 3.4f}, kOlive);
        p.box({0, 1.7f, 2.2f}, {1.5f, 1.0f, 0.4f}, kGlass);
        p.box({0, 1.8f, -2.8f}, {0.35f, 0.4f, 3.4f}, kOlive);
        p.box({0, 2.4f, -4.4f}, {0.08f, 1.2f, 0.6f}, kOlive);
        p.cylinder({0.12f, 2.5f, -4.4f}, 0.05f, 0.1f, 0, kBlack, 8);
        p.box({0.15f, 2.5f, -4.4f}, {0.02f, 1.3f, 0.12f}, kDarkSteel);
        p.cylinder({0, 2.45f, 0.3f}, 0.12f, 0.3f, 1, kDarkSteel, 12);
        p.box({0, 2.62f, 0.3f}, {9.6f, 0.04f, 0.3f}, kDarkSteel);
        p.box({0, 2.62f, 0.3f}, {0.3f, 0.04f, 9.6f}, kDarkSteel);
        for (float x : {-0.8f, 0.8f}) {
            p.box({x, 0.1f, 0.4f}, {0.08f, 0.08f, 3.2f}, kBlack);
            p.box({x, 0.4f, -0.4f}, {0.06f, 0.6f, 0.06f}, kBlack);
            p.box({x, 0.4f, 1.2f}, {0.06f, 0.6f, 0.06f}, kBlack);
        }
        all.push_back(p);
    }
    {
        Prop p("plane");
        p.cylinder({0, 1.6f, 0}, 0.75f, 9.0f, 2, kWhite, 20);
        p.cylinder({0, 1.65f, 4.6f}, 0.5f, 0.4f, 2, kGlass, 16);
        p.box({0, 1.3f, 0.5f}, {11.0f, 0.14f, 1.8f}, kWhite);
        p.box({0, 2.8f, -4.0f}, {0.12f, 1.8f, 1.2f}, kRed);
        p.box({0, 1.8f, -4.1f}, {3.6f, 0.1f, 0.9f}, kWhite);
        for (float x : {-2.6f, 2.6f}) p.cylinder({x, 1.0f, 0.9f}, 0.32f, 1.4f, 2, kDarkSteel, 14);
        for (float x : {-1.2f, 1.2f}) p.cylinder({x, 0.3f, 0.2f}, 0.3f, 0.22f, 0, kBlack, 14);
        p.cylinder({0, 0.3f, 3.6f}, 0.22f, 0.18f, 0, kBlack, 12);
        all.push_back(p);
    }
    {
        Prop p("pistol");
        p.box({0, 0.02f, 0.07f}, {0.03f, 0.035f, 0.19f}, kGunPolymer);      // slide
        p.box({0, -0.005f, 0.05f}, {0.028f, 0.02f, 0.15f}, kGunSteel);      // frame
        p.box({0, -0.06f, -0.005f}, {0.028f, 0.11f, 0.045f}, kGunPolymer);  // grip
        p.box({0, -0.025f, 0.03f}, {0.006f, 0.02f, 0.03f}, kGunSteel);      // trigger guard
        p.cylinder({0, 0.02f, 0.17f}, 0.006f, 0.01f, 2, kGunBlack, 8);
        hands(p, -0.06f, -0.005f, {-0.03f, -0.085f, 0.0f});
        all.push_back(p);
    }
    {
        Prop p("rifle");
        p.box({0, 0.0f, 0.12f}, {0.05f, 0.07f, 0.42f}, kGunPolymer);     // receiver
        p.cylinder({0, 0.01f, 0.55f}, 0.012f, 0.45f, 2, kGunSteel, 10);  // barrel
        p.box({0, 0.005f, 0.42f}, {0.055f, 0.06f, 0.22f}, kGunSteel);    // handguard
        p.box({0, -0.09f, 0.18f}, {0.035f, 0.14f, 0.07f}, kGunSteel);    // magazine
        p.box({0, -0.06f, 0.0f}, {0.035f, 0.1f, 0.04f}, kGunPolymer);    // grip
        p.box({0, -0.01f, -0.2f}, {0.04f, 0.08f, 0.26f}, kGunPolymer);   // stock
        p.box({0, 0.05f, 0.14f}, {0.02f, 0.03f, 0.14f}, kGunBlack);      // sight rail
        hands(p, -0.06f, 0.0f, {0, -0.03f, 0.42f});
        all.push_back(p);
    }
    {
        Prop p("shotgun");
        p.box({0, 0.0f, 0.1f}, {0.05f, 0.06f, 0.3f}, kGunSteel);
        p.cylinder({0, 0.015f, 0.5f}, 0.014f, 0.55f, 2, kGunSteel, 10);
        p.cylinder({0, -0.015f, 0.45f}, 0.012f, 0.45f, 2, kGunSteel, 10);  // tube magazine
        p.cylinder({0, -0.015f, 0.38f}, 0.022f, 0.16f, 2, kWood, 12);      // pump
        p.box({0, -0.05f, -0.02f}, {0.035f, 0.09f, 0.05f}, kWood);
        p.box({0, -0.03f, -0.24f}, {0.045f, 0.09f, 0.34f}, kWood);
        hands(p, -0.05f, -0.02f, {0, -0.02f, 0.38f});
        all.push_back(p);
    }
    {
        Prop p("sniper");
        p.box({0, 0.0f, 0.1f}, {0.05f, 0.06f, 0.36f}, kGunOlive);
        p.cylinder({0, 0.01f, 0.62f}, 0.011f, 0.7f, 2, kGunSteel, 10);
        p.cylinder({0, 0.08f, 0.12f}, 0.022f, 0.32f, 2, kGunBlack, 14);  // scope
        p.cylinder({0, 0.08f, 0.29f}, 0.03f, 0.04f, 2, kGunBlack, 14);
        p.box({0, 0.05f, 0.12f}, {0.015f, 0.04f, 0.04f}, kGunBlack);
        p.box({0, -0.07f, 0.12f}, {0.03f, 0.08f, 0.06f}, kGunSteel);
        p.box({0, -0.05f, -0.03f}, {0.035f, 0.1f, 0.04f}, kGunOlive);
        p.box({0, -0.02f, -0.26f}, {0.045f, 0.1f, 0.32f}, kGunOlive);
        p.box({0, -0.09f, 0.5f}, {0.01f, 0.12f, 0.01f}, kGunBlack);  // bipod
        hands(p, -0.05f, -0.03f, {0, -0.035f, 0.36f});
        all.push_back(p);
    }
    {
        // The objective arrow over the player's view: a shaft and a head
        // pointing along +z, the pivot at its middle so it turns in place.
        Prop p("objective_arrow");
        p.cylinder({0, 0, -0.06f}, 0.018f, 0.16f, 2, vec4{0.1f, 0.7f, 0.15f, 1}, 10);
        p.cone({0, 0, 0.02f}, 0.05f, 0.1f, 2, vec4{0.2f, 1.0f, 0.25f, 1}, 12);
        all.push_back(p);
    }
    return all;
}

template <class T>
int addAccessor(tinygltf::Model& m, const std::vector<T>& items, int componentType, int type, int components,
                int target, bool bounds = false) {
    std::vector<unsigned char>& data = m.buffers[0].data;
    while (data.size() % 4) data.push_back(0);
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = data.size();
    view.byteLength = items.size() * sizeof(T);
    view.target = target;
    const auto* bytes = reinterpret_cast<const unsigned char*>(items.data());
    data.insert(data.end(), bytes, bytes + view.byteLength);
    m.bufferViews.push_back(view);
    tinygltf::Accessor a;
    a.bufferView = int(m.bufferViews.size() - 1);
    a.componentType = componentType;
    a.type = type;
    a.count = items.size() / size_t(components);
    if (bounds) {
        a.minValues.assign(size_t(components), 1e30);
        a.maxValues.assign(size_t(components), -1e30);
        for (size_t i = 0; i < items.size(); ++i) {
            a.minValues[i % size_t(components)] = std::min(a.minValues[i % size_t(components)], double(items[i]));
            a.maxValues[i % size_t(components)] = std::max(a.maxValues[i % size_t(components)], double(items[i]));
        }
    }
    m.accessors.push_back(a);
    return int(m.accessors.size() - 1);
}

tinygltf::Model build(const Prop& prop) {
    tinygltf::Model m;
    m.asset.version = "2.0";
    m.asset.generator = "covert_propgen";
    m.buffers.emplace_back();
    tinygltf::Node root;
    root.name = "Root";
    m.nodes.push_back(root);
    tinygltf::Skin skin;
    skin.name = "Root";
    skin.skeleton = 0;
    skin.joints = {0};
    skin.inverseBindMatrices = addAccessor(m, std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
                                           TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_MAT4, 16, 0);
    m.skins.push_back(skin);
    tinygltf::Mesh mesh;
    mesh.name = prop.name;
    for (const auto& [color, part] : prop.parts) {
        tinygltf::Material mat;
        mat.name = prop.name + std::to_string(m.materials.size());
        mat.pbrMetallicRoughness.baseColorFactor = {color[0], color[1], color[2], color[3]};
        mat.pbrMetallicRoughness.metallicFactor = 0;
        mat.pbrMetallicRoughness.roughnessFactor = 0.7;
        m.materials.push_back(mat);
        const size_t count = part.positions.size() / 3;
        tinygltf::Primitive p;
        p.mode = TINYGLTF_MODE_TRIANGLES;
        p.material = int(m.materials.size() - 1);
        p.attributes["POSITION"] = addAccessor(m, part.positions, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, 3,
                                               TINYGLTF_TARGET_ARRAY_BUFFER, true);
        p.attributes["NORMAL"] = addAccessor(m, part.normals, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, 3,
                                             TINYGLTF_TARGET_ARRAY_BUFFER);
        p.attributes["JOINTS_0"] =
            addAccessor(m, std::vector<uint8_t>(count * 4, 0), TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
                        TINYGLTF_TYPE_VEC4, 4, TINYGLTF_TARGET_ARRAY_BUFFER);
        std::vector<uint8_t> weights(count * 4, 0);
        for (size_t i = 0; i < count; ++i) weights[i * 4] = 255;
        p.attributes["WEIGHTS_0"] = addAccessor(m, weights, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_TYPE_VEC4,
                                                4, TINYGLTF_TARGET_ARRAY_BUFFER);
        m.accessors.back().normalized = true;
        p.indices = addAccessor(m, part.indices, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_SCALAR, 1,
                                TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
        mesh.primitives.push_back(p);
    }
    m.meshes.push_back(mesh);
    tinygltf::Node body;
    body.name = prop.name;
    body.mesh = 0;
    body.skin = 0;
    m.nodes.push_back(body);
    tinygltf::Scene scene;
    scene.name = prop.name;
    scene.nodes = {0, 1};
    m.scenes.push_back(scene);
    m.defaultScene = 0;
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: covert_propgen OUTPUT_FOLDER\n";
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    for (const Prop& prop : props()) {
        tinygltf::Model model = build(prop);
        const std::filesystem::path file = out / (prop.name + ".glb");
        tinygltf::TinyGLTF gltf;
        if (!gltf.WriteGltfSceneToFile(&model, file.string(), false, true, false, true)) {
            std::cerr << "covert_propgen: could not write " << file.string() << "\n";
            return 1;
        }
    }
    return 0;
}
