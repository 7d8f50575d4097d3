// Asset values that components hold: pictures and sound clips. Scene files
// name them by their path below assets/ (e.g. "sprites/lock.png"); pictures
// downloaded at run time carry their pixels with them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// Decoded pixels, 8-bit RGBA, rows top to bottom.
struct Texture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

struct Sprite {
    std::string name;                        // asset path, or a label for a downloaded picture
    std::shared_ptr<const Texture> texture;  // null until loaded (front ends load by name)
    Vec2 pivot{0.5f, 0.5f};

    bool empty() const { return name.empty() && !texture; }
    int width() const { return texture ? texture->width : 0; }
    int height() const { return texture ? texture->height : 0; }
    friend bool operator==(const Sprite& a, const Sprite& b) { return a.name == b.name && a.texture == b.texture; }
};

struct AudioClip {
    std::string name;     // asset path
    float length = 0.0f;  // seconds; 0 when unknown
    bool empty() const { return name.empty(); }
    friend bool operator==(const AudioClip&, const AudioClip&) = default;
};

}  // namespace engine
