// covert_texgen: writes the surface textures of assets/textures/ (concrete,
// brick, metal, wood, tiles, fabric, 128 x 128, tiling), the normal maps
// of the ones whose relief shows under a lamp (NAME_normal.png), and a
// bullet hole's decal with alpha. Every
// texel comes from integer hashing and plain float arithmetic, quantised
// to bytes, so a rebuild gives the committed files byte for byte.
//
//   covert_texgen OUTPUT_FOLDER
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

// The PNG stride in write, the buffers in render and the pit grid in concrete follow this size;
// the bullet hole has its own.
constexpr int kSize = 128;

// Unsigned arithmetic wraps, so the result is the same on every platform. The shifts bring high
// bits down, which matters because callers take the low 8 or 16 bits.
uint32_t hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

// Both ends can occur: 0 gives 0.0 and 0xffff gives exactly 1.0.
float unit(uint32_t x, uint32_t y, uint32_t seed) { return float(hash(x, y, seed) & 0xffffu) / 65535.0f; }

// Value noise that wraps every `period` cells, so the texture tiles.
float noise(float x, float y, int period, uint32_t seed) {
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const float fx = x - float(x0), fy = y - float(y0);
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    auto at = [&](int cx, int cy) {
        // C++ remainders keep the sign, so the period is added before the second one: with period
        // 8, cell -1 becomes 7 and cell 8 becomes 0.
        return unit(uint32_t(((cx % period) + period) % period), uint32_t(((cy % period) + period) % period), seed);
    };
    const float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    // Blends along x on the upper and lower cell edges, then along y between them. The smoothed
    // weights have zero slope at the cell corners, which hides the grid.
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Octaves of noise over a texture's width, u and v in 0..1.
float fbm(float u, float v, int baseCells, int octaves, uint32_t seed) {
    float sum = 0, amplitude = 0.5f, total = 0;
    int cells = baseCells;
    for (int o = 0; o < octaves; ++o) {
        // The period passed is the octave's own cell count, so each octave wraps at u = 1 when u
        // spans 0..1. The shifted seed stops octaves from repeating one pattern at different
        // scales.
        sum += noise(u * float(cells), v * float(cells), cells, seed + uint32_t(o)) * amplitude;
        total += amplitude;
        amplitude *= 0.5f;
        cells *= 2;
    }
    // Dividing by the summed amplitudes keeps the result in 0..1 for any octave count of at least
    // 1; five octaves add up to 0.96875.
    return sum / total;
}

struct Rgb {
    float r, g, b;
};

// Linear blend: t = 0 gives a, t = 1 gives b. Nothing is clamped here or in scale; byte does that
// at the end.
Rgb mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb scale(Rgb a, float s) { return {a.r * s, a.g * s, a.b * s}; }

// A surface: its colour and its height (0..1, for the normal map) at u, v.
struct Texel {
    Rgb color;
    float height;
};
using Surface = std::function<Texel(float u, float v)>;

Texel concrete(float u, float v) {
    const float n = fbm(u, v, 8, 5, 11);
    // Truncating u * kSize gives back the texel's own column, so the draw is made once per texel.
    // About 1.5% of them become pits, a quarter darker and lower.
    const float pits = unit(uint32_t(u * kSize), uint32_t(v * kSize), 12) > 0.985f ? 0.75f : 1.0f;
    const Rgb base = mix({0.46f, 0.46f, 0.44f}, {0.62f, 0.61f, 0.58f}, n);
    return {scale(base, pits), n * pits};
}

// Running bond: 4 courses of 2 bricks, every other course shifted by half.
Texel brick(float u, float v) {
    const float rows = 8, cols = 4;
    const float row = std::floor(v * rows);
    const float shift = std::fmod(row, 2.0f) * 0.5f;
    const float x = u * cols + shift, y = v * rows;
    const float fx = x - std::floor(x), fy = y - std::floor(y);
    const float mortarX = 0.06f, mortarY = 0.12f;
    // Joints lie on the low side of each brick only, so neighbours don't double them. A brick cell
    // is 32 x 16 texels, which makes both limits come to two texels.
    const bool mortar = fx < mortarX || fy < mortarY;
    // The column is wrapped so that a brick cut by the right edge keeps its tone on the left: in a
    // shifted row, u = 0.95 gives x = 4.3, column 0, the same as u = 0.05 with x = 0.7.
    const uint32_t id = hash(uint32_t(std::fmod(std::floor(x), cols)), uint32_t(row), 21);
    const float tone = float(id & 0xff) / 255.0f;
    const float grain = fbm(u, v, 16, 3, 22);
    // Mortar's fixed 0.2 lies well under the brick face's 0.8 to 1.0, and that step is what shows
    // in the normal map.
    if (mortar) return {mix({0.55f, 0.53f, 0.50f}, {0.66f, 0.64f, 0.60f}, grain), 0.2f};
    const Rgb base = mix({0.50f, 0.22f, 0.15f}, {0.66f, 0.32f, 0.22f}, tone);
    return {scale(base, 0.85f + 0.3f * grain), 0.8f + 0.2f * grain};
}

Texel metal(float u, float v) {
    // Brushed along u: noise stretched across v.
    const float streak = fbm(u * 0.125f, v, 64, 2, 31);
    const float blotch = fbm(u, v, 4, 3, 32);
    const Rgb base = mix({0.42f, 0.44f, 0.47f}, {0.62f, 0.64f, 0.67f}, 0.6f * streak + 0.4f * blotch);
    // Rivet rows along two edges of a plate.
    const float du = std::fmod(u * 4, 1.0f) - 0.5f, dv = v < 0.5f ? v - 0.06f : v - 0.94f;
    // du counts in quarter widths, so its square is scaled by 0.25 * 0.25 = 0.0625 to match dv.
    // Without that the rivets would be ellipses.
    const float rivet = std::sqrt(du * du * 0.0625f + dv * dv) < 0.022f ? 1.0f : 0.0f;
    return {mix(base, {0.75f, 0.76f, 0.78f}, rivet * 0.6f), 0.5f + 0.1f * streak + 0.4f * rivet};
}

Texel wood(float u, float v) {
    const float warp = fbm(u, v, 4, 3, 41);
    // Twelve whole waves fit the width and the warp itself wraps, so the rings meet at the left
    // and right edges. Warp bends them by up to three waves.
    const float rings = std::sin((u * 12 + warp * 3.0f) * 6.2831853f) * 0.5f + 0.5f;
    const float plank = std::floor(v * 4);
    const float fy = v * 4 - plank;
    const float tone = float(hash(uint32_t(plank), 0, 42) & 0xff) / 255.0f;
    const Rgb light{0.58f + 0.08f * tone, 0.40f + 0.05f * tone, 0.23f};
    const Rgb dark{0.38f, 0.24f, 0.13f};
    // A plank is 32 texels high, so the limit of 0.04 darkens just its first row of texels.
    const float seam = fy < 0.04f ? 0.6f : 1.0f;
    return {scale(mix(light, dark, rings * 0.6f + fbm(u, v, 32, 2, 43) * 0.3f), seam), seam * (0.6f + 0.2f * rings)};
}

Texel tiles(float u, float v) {
    const float n = 4;
    const float x = u * n, y = v * n;
    const float fx = x - std::floor(x), fy = y - std::floor(y);
    // Grout takes the first two of a tile's 32 texels on each axis, so the repeat brings one
    // joint, not two, at the border.
    const bool grout = fx < 0.05f || fy < 0.05f;
    const uint32_t id = hash(uint32_t(x), uint32_t(y), 51);
    const float tone = float(id & 0xff) / 255.0f;
    const float dirt = fbm(u, v, 8, 4, 52);
    if (grout) return {mix({0.30f, 0.30f, 0.29f}, {0.40f, 0.39f, 0.37f}, dirt), 0.1f};
    const Rgb base = mix({0.78f, 0.80f, 0.80f}, {0.86f, 0.88f, 0.87f}, tone);
    return {scale(base, 0.92f + 0.08f * dirt), 0.9f};
}

Texel fabric(float u, float v) {
    // A plain weave: threads over and under on alternate cells.
    const float threads = 64;
    const int x = int(u * threads), y = int(v * threads);
    const float fx = u * threads - float(x), fy = v * threads - float(y);
    const bool warpOver = ((x + y) & 1) == 0;
    const float across = warpOver ? std::sin(fx * 3.14159265f) : std::sin(fy * 3.14159265f);
    const float n = fbm(u, v, 8, 3, 61);
    const Rgb base = mix({0.22f, 0.26f, 0.34f}, {0.30f, 0.34f, 0.44f}, n);
    return {scale(base, 0.75f + 0.25f * across), 0.5f * across};
}

// Clamping first keeps values such as a brightened colour above 1 from wrapping round. Rounding
// sends 0.5 to 128.
uint8_t byte(float f) { return uint8_t(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); }

bool write(const std::filesystem::path& file, const std::vector<uint8_t>& rgb) {
    if (stbi_write_png(file.string().c_str(), kSize, kSize, 3, rgb.data(), kSize * 3)) return true;
    std::cerr << "covert_texgen: cannot write " << file.string() << "\n";
    return false;
}

// Samples the surface once per texel, writes the colour image, then derives the normals if asked.
// Returns false at the first failed write, and a colour image already written stays on disk.
bool render(const std::filesystem::path& folder, const std::string& name, const Surface& surface, bool normals) {
    std::vector<uint8_t> color(size_t(kSize) * kSize * 3);
    // Heights are kept as floats for the whole image, because a normal needs its neighbours on
    // both sides and bytes would turn gentle slopes into steps.
    std::vector<float> height(size_t(kSize) * kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Sampling at texel centres keeps u and v strictly between 0 and 1, so the surfaces'
            // floor and cast never land on a cell past the last.
            const Texel t = surface((float(x) + 0.5f) / kSize, (float(y) + 0.5f) / kSize);
            uint8_t* p = &color[(size_t(y) * kSize + size_t(x)) * 3];
            p[0] = byte(t.color.r), p[1] = byte(t.color.g), p[2] = byte(t.color.b);
            height[size_t(y) * kSize + size_t(x)] = t.height;
        }
    if (!write(folder / (name + ".png"), color)) return false;
    if (!normals) return true;
    // Tangent-space normals from the height's slopes, wrapping at the edges.
    std::vector<uint8_t> normal(color.size());
    const float strength = 2.5f;
    // Adding kSize before the remainder lets x = -1 read column 127, so the relief joins across
    // the repeat.
    auto h = [&](int x, int y) { return height[size_t((y + kSize) % kSize) * kSize + size_t((x + kSize) % kSize)]; };
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Differences span two texels. Going from mortar at 0.2 to brick at 0.8, dx is 0.6 *
            // 2.5 = 1.5 and the length about 1.80, which stores red 21 and blue 198; flat ground
            // stores 128, 128, 255.
            const float dx = (h(x + 1, y) - h(x - 1, y)) * strength, dy = (h(x, y + 1) - h(x, y - 1)) * strength;
            const float len = std::sqrt(dx * dx + dy * dy + 1);
            uint8_t* p = &normal[(size_t(y) * kSize + size_t(x)) * 3];
            p[0] = byte(-dx / len * 0.5f + 0.5f), p[1] = byte(-dy / len * 0.5f + 0.5f),
            p[2] = byte(1 / len * 0.5f + 0.5f);
        }
    return write(folder / (name + "_normal.png"), normal);
}

// A bullet hole for decals, 64 x 64 with alpha: a dark pit, a ring of
// crushed surface with cracks running out of it, clear beyond.
bool bulletHole(const std::filesystem::path& folder) {
    constexpr int n = 64;
    std::vector<uint8_t> rgba(size_t(n) * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float u = (float(x) + 0.5f) / n - 0.5f, v = (float(y) + 0.5f) / n - 0.5f;
            const float r = std::sqrt(u * u + v * v) * 2;  // 1 at the edge's middle
            const float angle = std::atan2(v, u);
            // The high power leaves thin spikes where the sine nears 1 or -1, 14 around the
            // circle. The inner sine spaces them unevenly, and whole multiples of the angle keep
            // the pattern continuous where atan2 jumps from pi to -pi.
            const float crack = std::pow(std::fabs(std::sin(angle * 7 + 1.3f * std::sin(angle * 3))), 24.0f);
            const float grain = noise(float(x) * 0.5f, float(y) * 0.5f, n / 2, 71);
            float shade, alpha;
            if (r < 0.22f) {
                shade = 0.05f + 0.05f * grain, alpha = 1;
            } else if (r < 0.5f) {
                shade = 0.25f + 0.3f * (r - 0.22f) / 0.28f + 0.1f * grain, alpha = 0.95f;
            } else {
                // Goes from 1 at r = 0.5 to 0 at 0.85, while the cracks last until 0.9. Alpha is
                // therefore zero before the image's edge, and the decal shows no square outline.
                const float fade = std::clamp((0.85f - r) / 0.35f, 0.0f, 1.0f);
                shade = 0.3f + 0.1f * grain;
                alpha =
                    std::max(fade * 0.5f * (0.6f + 0.4f * grain), crack * std::clamp((0.9f - r) / 0.4f, 0.0f, 1.0f));
            }
            uint8_t* p = &rgba[(size_t(y) * n + size_t(x)) * 4];
            p[0] = p[1] = p[2] = byte(shade);
            p[3] = byte(alpha);
        }
    const std::filesystem::path file = folder / "bullet_hole.png";
    if (stbi_write_png(file.string().c_str(), n, n, 4, rgba.data(), n * 4)) return true;
    std::cerr << "covert_texgen: cannot write " << file.string() << "\n";
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: covert_texgen OUTPUT_FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    // With an error code this doesn't throw. A folder that can't be made shows up as the first
    // texture's failed write, which ends the run with 1.
    std::filesystem::create_directories(folder, ec);
    struct Entry {
        const char* name;
        Surface surface;
        bool normals;
    };
    const Entry entries[] = {{"concrete", concrete, false}, {"brick", brick, true}, {"metal", metal, false},
                             {"wood", wood, false},         {"tiles", tiles, true}, {"fabric", fabric, false}};
    // Stops at the first failure and leaves earlier files in place. Bad usage exits with 2, a
    // failed write with 1.
    for (const Entry& e : entries)
        if (!render(folder, e.name, e.surface, e.normals)) return 1;
    return bulletHole(folder) ? 0 : 1;
}
