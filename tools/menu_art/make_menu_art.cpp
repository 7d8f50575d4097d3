// Draws the front end's pictures into an asset folder:
//   sprites/menus/lock.png, page_dot.png, page_dot_selected.png,
//   radar_bg.png, radar_point.png,
//   radar_arrow.png, radar_device_point.png, radar_device_arrow.png,
//   radar_view.png, compass.png (its swipe sound is covert_soundgen's),
//   crosshair.png, backdrop.png
//
//   covert_menu_art ASSET_DIR
//
// Everything is drawn from shapes with soft edges, so the output is the same
// on every machine; the files are committed and this tool redraws them.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

struct Canvas {
    int width, height;
    std::vector<Rgba> pixels;
    Canvas(int w, int h, Rgba fill = {}) : width(w), height(h), pixels(size_t(w * h), fill) {}

    // Paints `colour` where the signed distance (pixels, negative inside) of
    // the shape is below zero, with a one-pixel soft edge.
    void paint(const std::function<float(float, float)>& distance, Rgba colour) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const float d = distance(float(x) + 0.5f, float(y) + 0.5f);
                const float cover = std::clamp(0.5f - d, 0.0f, 1.0f) * colour.a;
                if (cover <= 0) continue;
                Rgba& p = pixels[size_t(y * width + x)];
                const float a = cover + p.a * (1 - cover);
                if (a <= 0) continue;
                p.r = (colour.r * cover + p.r * p.a * (1 - cover)) / a;
                p.g = (colour.g * cover + p.g * p.a * (1 - cover)) / a;
                p.b = (colour.b * cover + p.b * p.a * (1 - cover)) / a;
                p.a = a;
            }
    }

    bool save(const std::filesystem::path& file) const {
        std::vector<uint8_t> bytes;
        bytes.reserve(pixels.size() * 4);
        for (const Rgba& p : pixels)
            for (float c : {p.r, p.g, p.b, p.a}) bytes.push_back(uint8_t(std::lround(std::clamp(c, 0.0f, 1.0f) * 255)));
        return stbi_write_png(file.string().c_str(), width, height, 4, bytes.data(), width * 4) != 0;
    }
};

float circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

float ring(float x, float y, float cx, float cy, float r, float thickness) {
    return std::abs(circle(x, y, cx, cy, r)) - thickness * 0.5f;
}

float box(float x, float y, float cx, float cy, float hw, float hh, float round) {
    const float qx = std::abs(x - cx) - hw + round, qy = std::abs(y - cy) - hh + round;
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - round;
}

// A triangle with corners a, b, c (any winding).
float triangle(float x, float y, std::array<float, 6> p) {
    float d = 1e9f;
    int sides = 0;  // inside when all three edge tests agree
    for (int i = 0; i < 3; ++i) {
        const float ax = p[size_t(i * 2)], ay = p[size_t(i * 2 + 1)];
        const float bx = p[size_t((i * 2 + 2) % 6)], by = p[size_t((i * 2 + 3) % 6)];
        const float ex = bx - ax, ey = by - ay, wx = x - ax, wy = y - ay;
        const float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
        d = std::min(d, std::hypot(wx - ex * t, wy - ey * t));
        sides += (ex * wy - ey * wx) > 0 ? 1 : -1;
    }
    return std::abs(sides) == 3 ? -d : d;
}

const Rgba kWhite{1, 1, 1, 1};

Canvas lockIcon() {
    Canvas c(64, 64);
    const Rgba metal{0.93f, 0.76f, 0.25f, 1}, dark{0.25f, 0.18f, 0.05f, 1};
    c.paint([](float x, float y) { return std::max(ring(x, y, 32, 26, 13, 6), y - 30); }, {0.8f, 0.82f, 0.86f, 1});
    c.paint([](float x, float y) { return box(x, y, 32, 42, 20, 15, 4); }, metal);
    c.paint([](float x, float y) { return circle(x, y, 32, 39, 4.5f); }, dark);
    c.paint([](float x, float y) { return box(x, y, 32, 46, 2, 6, 1); }, dark);
    return c;
}

Canvas dot(int size, bool filled) {
    Canvas c(size, size);
    const float m = float(size) * 0.5f;
    if (filled)
        c.paint([m](float x, float y) { return circle(x, y, m, m, m - 2); }, {1, 0.8f, 0.2f, 1});
    else
        c.paint([m](float x, float y) { return ring(x, y, m, m, m - 3, 2.5f); }, {1, 1, 1, 0.85f});
    return c;
}

Canvas radarBackground() {
    Canvas c(128, 128);
    c.paint([](float x, float y) { return circle(x, y, 64, 64, 62); }, {0.05f, 0.18f, 0.1f, 0.85f});
    for (float r : {20.0f, 40.0f, 60.0f})
        c.paint([r](float x, float y) { return ring(x, y, 64, 64, r, 1.5f); }, {0.3f, 0.9f, 0.45f, 0.6f});
    c.paint([](float x, float y) { return std::max(std::abs(x - 64) - 0.6f, circle(x, y, 64, 64, 62)); },
            {0.3f, 0.9f, 0.45f, 0.35f});
    c.paint([](float x, float y) { return std::max(std::abs(y - 64) - 0.6f, circle(x, y, 64, 64, 62)); },
            {0.3f, 0.9f, 0.45f, 0.35f});
    return c;
}

// Guards are red; objective devices amber, so the player tells them apart.
constexpr Rgba kGuardMark{1, 0.25f, 0.2f, 1};
constexpr Rgba kDeviceMark{1, 0.78f, 0.15f, 1};

Canvas radarPoint(Rgba mark) {
    Canvas c(16, 16);
    c.paint([](float x, float y) { return circle(x, y, 8, 8, 7); }, {0.1f, 0.05f, 0.05f, 1});
    c.paint([](float x, float y) { return circle(x, y, 8, 8, 5.5f); }, mark);
    return c;
}

// An arrow at the top edge of the radar's disc, pointing out: turned about
// the picture's centre it points at a far target from the radar's rim.
Canvas radarArrow(Rgba mark) {
    Canvas c(128, 128);
    c.paint([](float x, float y) { return triangle(x, y, {64, 1, 52, 19, 76, 19}) - 0.8f; }, {0.1f, 0.05f, 0.05f, 1});
    c.paint([](float x, float y) { return triangle(x, y, {64, 4, 55, 17, 73, 17}); }, mark);
    return c;
}

// The player camera's view: a wedge opening upwards from the centre.
Canvas radarView() {
    Canvas c(128, 128);
    c.paint(
        [](float x, float y) {
            return std::max(triangle(x, y, {64, 64, 30, 4, 98, 4}), circle(x, y, 64, 64, 60));
        },
        {1, 1, 1, 0.22f});
    c.paint([](float x, float y) { return triangle(x, y, {64, 56, 57, 72, 71, 72}); }, kWhite);
    return c;
}

Canvas compass() {
    Canvas c(128, 128);
    c.paint([](float x, float y) { return ring(x, y, 64, 64, 61, 3); }, {0.85f, 0.95f, 0.85f, 0.8f});
    c.paint([](float x, float y) { return triangle(x, y, {64, 0, 57, 12, 71, 12}); }, {1, 0.3f, 0.2f, 1});
    return c;
}

// The sights: four short arms round an open centre and a dot, white on a
// dark rim so they read over a lit wall as well as over the night sky.
Canvas crosshair() {
    Canvas c(32, 32);
    auto arms = [](float grow) {
        return [grow](float x, float y) {
            float d = circle(x, y, 16, 16, 1.3f + grow);
            for (const auto& [cx, cy, hw, hh] :
                 {std::array<float, 4>{16, 7.5f, 1, 4}, {16, 24.5f, 1, 4}, {7.5f, 16, 4, 1}, {24.5f, 16, 4, 1}})
                d = std::min(d, box(x, y, cx, cy, hw + grow, hh + grow, 0.5f));
            return d;
        };
    };
    c.paint(arms(1.2f), {0.05f, 0.05f, 0.05f, 0.6f});
    c.paint(arms(0), {1, 1, 1, 1});
    return c;
}

// Paints only over the pixels of [x0, x1) x [y0, y1), for shapes much smaller
// than a full-screen canvas.
void paintIn(Canvas& c, int x0, int y0, int x1, int y1, const std::function<float(float, float)>& distance,
             Rgba colour) {
    Canvas patch(std::max(x1 - x0, 1), std::max(y1 - y0, 1));
    for (int y = 0; y < patch.height; ++y)
        for (int x = 0; x < patch.width; ++x) {
            const int sx = x0 + x, sy = y0 + y;
            if (sx >= 0 && sy >= 0 && sx < c.width && sy < c.height)
                patch.pixels[size_t(y * patch.width + x)] = c.pixels[size_t(sy * c.width + sx)];
        }
    patch.paint([&](float x, float y) { return distance(x + float(x0), y + float(y0)); }, colour);
    for (int y = 0; y < patch.height; ++y)
        for (int x = 0; x < patch.width; ++x) {
            const int sx = x0 + x, sy = y0 + y;
            if (sx >= 0 && sy >= 0 && sx < c.width && sy < c.height)
                c.pixels[size_t(sy * c.width + sx)] = patch.pixels[size_t(y * patch.width + x)];
        }
}

// The main menu's backdrop: a guarded compound at night under a moon, two
// searchlights sweeping the sky from its watchtowers. Dark throughout, so
// the menu's buttons and title stay the brightest things on the screen.
Canvas backdrop() {
    const int w = 1280, h = 720, horizon = 520;
    Canvas c(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float t = std::clamp(float(y) / float(horizon), 0.0f, 1.0f);
            c.pixels[size_t(y * w + x)] = {0.02f + 0.07f * t * t, 0.03f + 0.09f * t * t, 0.06f + 0.12f * t * t, 1};
        }
    // Stars, from a fixed sequence so the picture is the same on every run.
    uint32_t seed = 12345u;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    for (int i = 0; i < 140; ++i) {
        const float sx = next() * float(w), sy = next() * float(horizon - 120), r = 0.6f + next() * 0.9f;
        const float a = 0.25f + next() * 0.5f;
        paintIn(c, int(sx) - 3, int(sy) - 3, int(sx) + 4, int(sy) + 4,
                [=](float x, float y) { return circle(x, y, sx, sy, r); }, {0.85f, 0.9f, 1, a});
    }
    for (float glow : {90.0f, 64.0f})
        c.paint([=](float x, float y) { return circle(x, y, 1040, 150, glow); }, {0.5f, 0.6f, 0.75f, 0.05f});
    c.paint([](float x, float y) { return circle(x, y, 1040, 150, 40); }, {0.86f, 0.88f, 0.8f, 1});
    c.paint([](float x, float y) { return circle(x, y, 1026, 140, 9); }, {0.74f, 0.76f, 0.7f, 1});
    c.paint([](float x, float y) { return circle(x, y, 1052, 164, 6); }, {0.76f, 0.78f, 0.72f, 1});
    // Searchlight beams, widening from the towers' lamps.
    const std::array<std::array<float, 4>, 2> beams = {{{180, 330, -260, 0}, {1110, 360, 760, 0}}};
    for (const std::array<float, 4>& beam : beams) {
        // Named copies: a lambda cannot capture a structured binding in C++20.
        const float lx = beam[0], ly = beam[1], tx = beam[2], ty = beam[3];
        const float dx = tx - lx, dy = ty - ly, len = std::hypot(dx, dy), nx = -dy / len, ny = dx / len;
        for (const std::array<float, 2>& layer : {std::array<float, 2>{90, 0.05f}, {50, 0.07f}}) {
            const float spread = layer[0], alpha = layer[1];
            c.paint(
                [=](float x, float y) {
                    return triangle(x, y,
                                    {lx, ly, tx + nx * spread, ty + ny * spread, tx - nx * spread, ty - ny * spread});
                },
                {0.85f, 0.9f, 0.8f, alpha});
        }
    }
    const Rgba far{0.05f, 0.065f, 0.09f, 1}, near{0.025f, 0.03f, 0.045f, 1}, lit{0.95f, 0.78f, 0.4f, 0.85f};
    // Far blocks along the horizon, a few windows lit.
    float x = -20;
    while (x < float(w)) {
        const float bw = 60 + next() * 110, bh = 50 + next() * 130, cx = x + bw * 0.5f;
        c.paint(
            [=](float px, float py) { return box(px, py, cx, float(horizon) - bh * 0.5f, bw * 0.5f, bh * 0.5f, 0); },
            far);
        for (float wy = float(horizon) - bh + 14; wy < float(horizon) - 12; wy += 22)
            for (float wx = x + 12; wx < x + bw - 12; wx += 20)
                if (next() < 0.18f)
                    paintIn(
                        c, int(wx) - 6, int(wy) - 5, int(wx) + 7, int(wy) + 6,
                        [=](float px, float py) { return box(px, py, wx, wy, 4, 3, 0.5f); }, lit);
        x += bw + 8 + next() * 30;
    }
    // The compound's wall and fence, and the ground before it.
    c.paint([=](float, float py) { return float(horizon) - 30 - py; }, near);
    for (float post = 0; post <= float(w); post += 46) {
        paintIn(
            c, int(post) - 4, horizon - 100, int(post) + 5, horizon - 20,
            [=](float px, float py) { return box(px, py, post, float(horizon) - 60, 2.5f, 38, 0); }, near);
    }
    for (float wire : {float(horizon) - 92, float(horizon) - 70, float(horizon) - 50})
        c.paint([=](float, float py) { return std::abs(py - wire) - 0.8f; }, {near.r, near.g, near.b, 0.9f});
    // Two watchtowers: legs, a cabin with a lit window, and the lamp.
    for (const std::array<float, 2>& tower : {std::array<float, 2>{180, 330}, {1110, 360}}) {
        const float tx = tower[0], top = tower[1];
        for (float leg : {-34.0f, 34.0f})
            c.paint(
                [=](float px, float py) {
                    const float t = std::clamp((py - top) / (float(horizon) - 30 - top), 0.0f, 1.0f);
                    return std::max(std::abs(px - (tx + leg * (0.6f + 0.4f * t))) - 4,
                                    std::abs(py - 0.5f * (top + horizon - 30)) - 0.5f * (horizon - 30 - top));
                },
                near);
        c.paint([=](float px, float py) { return box(px, py, tx, top + 12, 46, 30, 2); }, near);
        c.paint(
            [=](float px, float py) {
                return triangle(px, py, {tx - 58, top - 16, tx + 58, top - 16, tx, top - 50});
            },
            near);
        c.paint([=](float px, float py) { return box(px, py, tx - 14, top + 10, 12, 8, 1); }, lit);
        c.paint([=](float px, float py) { return circle(px, py, tx, top, 7); }, {1, 0.97f, 0.85f, 1});
    }
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: covert_menu_art ASSET_DIR\n");
        return 2;
    }
    const std::filesystem::path assets = argv[1];
    const std::filesystem::path sprites = assets / "sprites" / "menus";
    std::filesystem::create_directories(sprites);
    bool ok = lockIcon().save(sprites / "lock.png");
    ok = dot(24, false).save(sprites / "page_dot.png") && ok;
    ok = dot(32, true).save(sprites / "page_dot_selected.png") && ok;
    ok = radarBackground().save(sprites / "radar_bg.png") && ok;
    ok = radarPoint(kGuardMark).save(sprites / "radar_point.png") && ok;
    ok = radarArrow({1, 0.3f, 0.2f, 1}).save(sprites / "radar_arrow.png") && ok;
    ok = radarPoint(kDeviceMark).save(sprites / "radar_device_point.png") && ok;
    ok = radarArrow(kDeviceMark).save(sprites / "radar_device_arrow.png") && ok;
    ok = radarView().save(sprites / "radar_view.png") && ok;
    ok = compass().save(sprites / "compass.png") && ok;
    ok = crosshair().save(sprites / "crosshair.png") && ok;
    ok = backdrop().save(sprites / "backdrop.png") && ok;
    if (!ok) std::fprintf(stderr, "covert_menu_art: could not write every file under %s\n", assets.string().c_str());
    return ok ? 0 : 1;
}
