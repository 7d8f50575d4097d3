/*
 * Builds blocky human figures as vertex and index lists, one surface per material, from a table of
 * colours and headwear. buildBody registers the materials first, then places boxes, capsules and
 * ellipsoids at offsets from a bone's joint. Builder adds the bone's rest position, so vertices
 * are stored in the rest pose, each tied to a single bone. Boxes go through quad() and round
 * shapes through lathe(), and both hand their faces to triangle(), which settles the winding.
 */
#include "body.h"

#include <cmath>

#include "rig.h"

namespace modelgen {
namespace {

constexpr float kPi = 3.14159265358979f;

glm::vec4 rgb(float r, float g, float b) { return {r, g, b, 1.0f}; }

// Appends to a Body it only refers to, so the Body must outlive it. The index from material()
// selects both the material and its surface, which holds only while the two lists grow together.
class Builder {
public:
    explicit Builder(Body& body) : m_body(body) {}

    // A name already present returns its existing index, and the colour passed with it is ignored.
    int material(const std::string& name, glm::vec4 color) {
        for (size_t i = 0; i < m_body.materials.size(); ++i)
            if (m_body.materials[i].name == name) return int(i);
        m_body.materials.push_back({name, color});
        m_body.surfaces.emplace_back();
        return int(m_body.materials.size() - 1);
    }

    // A box about `centre` (relative to the bone's joint).
    void box(int bone, int mat, glm::vec3 centre, glm::vec3 half) {
        const glm::vec3 c = restPosition(bone) + centre;
        // Each of the six faces gets four vertices of its own. Sharing corners between faces would
        // blend their normals and lose the hard edges.
        for (int axis = 0; axis < 3; ++axis)
            for (float side : {-1.0f, 1.0f}) {
                glm::vec3 n(0.0f);
                n[axis] = side;
                // The two axes lying in the face: for axis 1 (y), u is 2 (z) and v is 0 (x).
                const int u = (axis + 1) % 3, v = (axis + 2) % 3;
                glm::vec3 corners[4];
                for (int k = 0; k < 4; ++k) {
                    glm::vec3 p = n * half[axis];
                    // k from 0 to 3 gives the (u, v) signs (-,-), (+,-), (+,+), (-,+), a walk
                    // round the rim. quad() splits along corners 0 and 2, so any other order would
                    // give overlapping triangles.
                    p[u] = (k == 1 || k == 2 ? 1.0f : -1.0f) * half[u];
                    p[v] = (k >= 2 ? 1.0f : -1.0f) * half[v];
                    corners[k] = c + p;
                }
                quad(bone, mat, corners, n);
            }
    }

    // A capsule standing on the bone's y axis from `top` down to `bottom`.
    void capsule(int bone, int mat, float top, float bottom, float radius) {
        // (height, ring radius, normal's vertical part) from the top pole down.
        struct Ring {
            float y, r, ny;
        };
        // Sine and cosine of 45 degrees, for the one ring between each pole and the straight part.
        const float k = std::sqrt(0.5f);
        // The round ends lie beyond `top` and `bottom`: with top 0, bottom -0.27 and radius 0.058
        // the shape runs from 0.058 down to -0.328.
        const Ring rings[] = {{top + radius, 0, 1}, {top + radius * k, radius * k, k},     {top, radius, 0},
                              {bottom, radius, 0},  {bottom - radius * k, radius * k, -k}, {bottom - radius, 0, -1}};
        // The rings already hold real sizes, so radii of one leave them unscaled.
        lathe(bone, mat, glm::vec3(0.0f), glm::vec3(1.0f), rings, std::size(rings), 10);
    }

    // An ellipsoid about `centre`; `upperOnly` keeps the dome above its middle.
    void ellipsoid(int bone, int mat, glm::vec3 centre, glm::vec3 radii, bool upperOnly) {
        struct Ring {
            float y, r, ny;
        };
        // Rings on a unit sphere, 22.5 degrees apart, which lathe() stretches by `radii`. A full
        // shape has nine; a dome keeps the five from the pole to the middle and gains a closing
        // one.
        std::vector<Ring> rings;
        const int steps = 8;
        for (int i = 0; i <= steps; ++i) {
            const float a = kPi / 2 - kPi * float(i) / float(steps);  // from the top pole
            // The small margin keeps the middle ring, where the angle is about zero, even if
            // rounding puts it just below. The next ring is at about -0.39.
            if (upperOnly && a < -0.01f) break;
            rings.push_back({std::sin(a), std::cos(a), std::sin(a)});
        }
        if (upperOnly) rings.push_back({0.0f, 0.0f, -1.0f});  // a flat underside closes the dome
        lathe(bone, mat, centre, radii, rings.data(), rings.size(), 12);
    }

private:
    // A template because each caller declares its own local Ring; all it needs are the members y,
    // r and ny.
    template <class Ring>
    void lathe(int bone, int mat, glm::vec3 centre, glm::vec3 radii, const Ring* rings, size_t count, int sides) {
        const glm::vec3 c = restPosition(bone) + centre;
        Surface& surface = m_body.surfaces[size_t(mat)];
        // Indices are 16-bit and count from the start of the surface, so all the pieces sharing
        // one material must stay within 65536 vertices.
        const uint16_t base = uint16_t(surface.vertices.size());
        for (size_t i = 0; i < count; ++i)
            for (int s = 0; s < sides; ++s) {
                const float a = 2 * kPi * float(s) / float(sides);
                const glm::vec3 unit(std::cos(a) * rings[i].r, rings[i].y, std::sin(a) * rings[i].r);
                // Horizontal length of a unit normal whose vertical part is ny. The max() keeps a
                // rounding error from reaching the square root as a negative number.
                const float flat = std::sqrt(std::max(0.0f, 1.0f - rings[i].ny * rings[i].ny));
                const glm::vec3 n(std::cos(a) * flat, rings[i].ny, std::sin(a) * flat);
                // Positions are multiplied by the radii but normals divided, as a stretched
                // surface needs. With radii 0.108 across and 0.085 up, a 45 degree normal becomes
                // about (0.62, 0.79), tilting towards the flattened axis. No radius may be zero.
                surface.vertices.push_back({c + unit * radii, glm::normalize(n / radii), uint8_t(bone)});
            }
        // Neighbouring rings joined side by side; rings that close to a
        // point give slivers, which triangle() drops.
        for (size_t i = 0; i + 1 < count; ++i)
            for (int s = 0; s < sides; ++s) {
                // The last side wraps to the first, as no seam vertex is stored. With 10 sides,
                // ring 1 and side 9 give a = 19, b = 10, d = 29 and e = 20.
                const int s1 = (s + 1) % sides;
                const int a = int(i) * sides + s, b = int(i) * sides + s1;
                const int d = int(i + 1) * sides + s, e = int(i + 1) * sides + s1;
                triangle(surface, base, uint16_t(a), uint16_t(b), uint16_t(e));
                triangle(surface, base, uint16_t(a), uint16_t(e), uint16_t(d));
            }
    }

    // The corners must follow the rim in order, but either direction will do, since triangle()
    // turns the faces to match `normal`.
    void quad(int bone, int mat, const glm::vec3 (&corners)[4], glm::vec3 normal) {
        Surface& surface = m_body.surfaces[size_t(mat)];
        const uint16_t base = uint16_t(surface.vertices.size());
        for (const glm::vec3& p : corners) surface.vertices.push_back({p, normal, uint8_t(bone)});
        triangle(surface, base, 0, 1, 2);
        triangle(surface, base, 0, 2, 3);
    }

    // glTF faces are counter-clockwise seen from outside; the winding is
    // chosen from the normals so no piece has to get it right by hand.
    static void triangle(Surface& s, uint16_t base, uint16_t a, uint16_t b, uint16_t c) {
        const Vertex& va = s.vertices[base + a];
        const Vertex& vb = s.vertices[base + b];
        const Vertex& vc = s.vertices[base + c];
        const glm::vec3 face = glm::cross(vb.position - va.position, vc.position - va.position);
        // The squared length is four times the squared area, so this drops areas under 5e-8. The
        // vertices stay in the list, so other indices are unaffected.
        if (glm::dot(face, face) < 1e-14f) return;  // a sliver at a pole
        // Only the sign of the dot product matters, so the sum is not normalised.
        const glm::vec3 outward = va.normal + vb.normal + vc.normal;
        const bool counterClockwise = glm::dot(face, outward) > 0;
        s.indices.push_back(uint16_t(base + a));
        s.indices.push_back(uint16_t(base + (counterClockwise ? b : c)));
        s.indices.push_back(uint16_t(base + (counterClockwise ? c : b)));
    }

    Body& m_body;
};

}  // namespace

const std::vector<Look>& looks() {
    using H = Look::Headwear;
    // Built on the first call and kept for the whole run, so references to its entries stay valid.
    // Values are matched to Look's fields by position, so a reordering there must be repeated in
    // every entry.
    static const std::vector<Look> table = {
        // Navy uniform, black helmet and a dark tactical vest.
        {"guard", rgb(0.80f, 0.62f, 0.50f), rgb(0.22f, 0.28f, 0.42f), rgb(0.22f, 0.28f, 0.42f),
         rgb(0.17f, 0.18f, 0.22f), rgb(0.05f, 0.05f, 0.05f), rgb(0.08f, 0.08f, 0.08f), H::Helmet,
         rgb(0.10f, 0.11f, 0.10f), true, rgb(0.22f, 0.24f, 0.16f)},
        // Red shirt, jeans, brown shoes, short dark hair.
        {"civilian",
         rgb(0.62f, 0.45f, 0.34f),
         rgb(0.70f, 0.18f, 0.16f),
         rgb(0.62f, 0.45f, 0.34f),
         rgb(0.20f, 0.30f, 0.55f),
         rgb(0.35f, 0.22f, 0.12f),
         rgb(0.62f, 0.45f, 0.34f),
         H::Hair,
         rgb(0.12f, 0.08f, 0.05f),
         false,
         {}},
        // Orange running top, white shorts look, a cap.
        {"runner",
         rgb(0.85f, 0.68f, 0.55f),
         rgb(0.95f, 0.50f, 0.10f),
         rgb(0.85f, 0.68f, 0.55f),
         rgb(0.90f, 0.90f, 0.88f),
         rgb(0.15f, 0.35f, 0.80f),
         rgb(0.85f, 0.68f, 0.55f),
         H::Cap,
         rgb(0.95f, 0.50f, 0.10f),
         false,
         {}},
        // The stumbling sneaker: a charcoal hoodie and black trousers, gloves
        // and a knitted cap pulled low, dressed to keep out of the light.
        {"sneaker",
         rgb(0.70f, 0.55f, 0.45f),
         rgb(0.2f, 0.21f, 0.23f),
         rgb(0.2f, 0.21f, 0.23f),
         rgb(0.09f, 0.09f, 0.1f),
         rgb(0.06f, 0.06f, 0.06f),
         rgb(0.1f, 0.1f, 0.1f),
         H::Beanie,
         rgb(0.12f, 0.12f, 0.13f),
         false,
         {}},
        // The player's character: olive jacket, black trousers, dark cap and a vest.
        {"player", rgb(0.75f, 0.58f, 0.46f), rgb(0.33f, 0.40f, 0.22f), rgb(0.33f, 0.40f, 0.22f),
         rgb(0.10f, 0.10f, 0.10f), rgb(0.25f, 0.18f, 0.10f), rgb(0.15f, 0.12f, 0.10f), H::Cap, rgb(0.12f, 0.12f, 0.12f),
         true, rgb(0.45f, 0.36f, 0.22f)},
        // A second player character: black suit and gloves, a red beret, dark glasses.
        {"player_1",
         rgb(0.55f, 0.40f, 0.30f),
         rgb(0.09f, 0.09f, 0.10f),
         rgb(0.09f, 0.09f, 0.10f),
         rgb(0.16f, 0.16f, 0.18f),
         rgb(0.05f, 0.05f, 0.05f),
         rgb(0.05f, 0.05f, 0.06f),
         H::Beret,
         rgb(0.62f, 0.10f, 0.10f),
         false,
         {},
         true},
        // A third: snow whites and greys, a knitted beanie and a pale vest.
        {"player_2", rgb(0.86f, 0.72f, 0.62f), rgb(0.86f, 0.87f, 0.88f), rgb(0.86f, 0.87f, 0.88f),
         rgb(0.58f, 0.61f, 0.65f), rgb(0.30f, 0.31f, 0.33f), rgb(0.40f, 0.42f, 0.45f), H::Beanie,
         rgb(0.20f, 0.42f, 0.72f), true, rgb(0.70f, 0.72f, 0.75f)},
    };
    return table;
}

// The first eight materials have the same indices, 0 to 7, in every body; a vest adds index 8.
// Sizes given to box() are half extents, y is up and the face looks along +z.
Body buildBody(const Look& look) {
    Body body;
    Builder b(body);
    const int skin = b.material("Skin", look.skin);
    const int shirt = b.material("Shirt", look.shirt);
    const int sleeves = b.material("Sleeves", look.sleeves);
    const int trousers = b.material("Trousers", look.trousers);
    const int shoes = b.material("Shoes", look.shoes);
    const int hands = b.material("Hands", look.hands);
    const int eyes = b.material("Eyes", rgb(0.05f, 0.05f, 0.06f));
    const int headwear = b.material("Headwear", look.headwearColor);

    b.box(Hips, trousers, {0, -0.02f, 0}, {0.165f, 0.09f, 0.105f});
    b.box(Spine, shirt, {0, 0.09f, 0}, {0.15f, 0.1f, 0.095f});
    b.box(Chest, shirt, {0, 0.12f, 0}, {0.185f, 0.14f, 0.11f});
    if (look.vest) {
        // Registered only when worn, so a body without a vest carries no empty surface for it.
        const int vest = b.material("Vest", look.vestColor);
        // Slightly larger than the chest box, so the shirt does not show through: the vest's front
        // is at z 0.13 against 0.11, its back at -0.12 against -0.11.
        b.box(Chest, vest, {0, 0.1f, 0.005f}, {0.195f, 0.125f, 0.125f});
        b.box(Spine, vest, {0, 0.08f, 0.005f}, {0.16f, 0.09f, 0.11f});
    }
    b.capsule(Neck, skin, 0.1f, 0.0f, 0.05f);
    b.ellipsoid(Head, skin, {0, 0.11f, 0}, {0.1f, 0.12f, 0.11f}, false);
    // The head's surface is near z 0.099 here, and the boxes reach 0.11, so the eyes stand just
    // proud of the skin.
    for (float side : {-1.0f, 1.0f}) b.box(Head, eyes, {side * 0.04f, 0.13f, 0.098f}, {0.011f, 0.008f, 0.012f});
    b.box(Head, skin, {0, 0.095f, 0.11f}, {0.013f, 0.022f, 0.016f});
    switch (look.headwear) {
        case Look::Headwear::Hair:
            // Larger than the head but set back: it ends at z 0.106 in front and -0.134 behind,
            // leaving the face clear.
            b.ellipsoid(Head, headwear, {0, 0.135f, -0.014f}, {0.113f, 0.112f, 0.12f}, true);
            break;
        case Look::Headwear::Helmet:
            b.ellipsoid(Head, headwear, {0, 0.13f, -0.005f}, {0.125f, 0.115f, 0.135f}, true);
            b.box(Head, headwear, {0, 0.13f, 0.0f}, {0.128f, 0.012f, 0.138f});
            break;
        case Look::Headwear::Cap:
            b.ellipsoid(Head, headwear, {0, 0.145f, 0}, {0.108f, 0.085f, 0.118f}, true);
            // The peak runs from z 0.08 to 0.2, starting inside the dome, whose front is at 0.118,
            // so no gap opens between them.
            b.box(Head, headwear, {0, 0.148f, 0.14f}, {0.085f, 0.008f, 0.06f});
            break;
        case Look::Headwear::Beret:
            // Worn flat and pulled to the right, over short hair.
            b.ellipsoid(Head, eyes, {0, 0.135f, -0.014f}, {0.112f, 0.11f, 0.119f}, true);
            // A whole ellipsoid, because the underside of the overhang can be seen. With the face
            // along +z, the figure's right is -x.
            b.ellipsoid(Head, headwear, {-0.025f, 0.2f, -0.01f}, {0.135f, 0.045f, 0.13f}, false);
            break;
        case Look::Headwear::Beanie:
            // Pulled down to the brows, with a bobble on top.
            b.ellipsoid(Head, headwear, {0, 0.15f, -0.008f}, {0.115f, 0.105f, 0.122f}, true);
            // Its lowest point, 0.23, is below the dome's top at 0.255, so the bobble sits sunk
            // into the cap.
            b.ellipsoid(Head, headwear, {0, 0.262f, -0.01f}, {0.032f, 0.032f, 0.032f}, false);
            break;
    }
    if (look.shades) {
        // The strip reaches z 0.114, just past the eyes' 0.11, and is wide and tall enough to hide
        // both.
        b.box(Head, eyes, {0, 0.132f, 0.104f}, {0.075f, 0.016f, 0.01f});
        for (float side : {-1.0f, 1.0f}) b.box(Head, eyes, {side * 0.094f, 0.135f, 0.04f}, {0.006f, 0.006f, 0.07f});
    }
    struct Limb {
        Bone upper, lower, end;
    };
    // No part has a sideways offset, so the same numbers serve left and right.
    for (const Limb& l : {Limb{LeftUpperArm, LeftLowerArm, LeftHand}, Limb{RightUpperArm, RightLowerArm, RightHand}}) {
        const Bone upper = l.upper, lower = l.lower, hand = l.end;
        b.capsule(upper, shirt, 0.0f, -0.27f, 0.058f);
        // Only the forearm takes the sleeve colour; the upper arm is always shirt. A look whose
        // sleeves match its skin therefore appears short-sleeved.
        b.capsule(lower, sleeves, 0.0f, -0.24f, 0.048f);
        b.box(hand, hands, {0, -0.075f, 0.005f}, {0.028f, 0.075f, 0.045f});
    }
    for (const Limb& l : {Limb{LeftUpperLeg, LeftLowerLeg, LeftFoot}, Limb{RightUpperLeg, RightLowerLeg, RightFoot}}) {
        const Bone upper = l.upper, lower = l.lower, foot = l.end;
        b.capsule(upper, trousers, 0.0f, -0.41f, 0.08f);
        b.capsule(lower, trousers, 0.0f, -0.38f, 0.062f);
        // Shifted forward so the toes reach z 0.17 while the heel stops at -0.07.
        b.box(foot, shoes, {0, -0.045f, 0.05f}, {0.052f, 0.04f, 0.12f});
    }
    return body;
}

}  // namespace modelgen
