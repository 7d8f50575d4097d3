// TextureCache: GL textures for the pictures UI widgets show. A sprite that
// carries its pixels (a downloaded picture) is uploaded once per picture and
// dropped when the picture is gone; a sprite that only names a file below
// assets/ is loaded by that name once, and a name that cannot be loaded is
// logged once and then drawn as a flat colour.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "client/gl.h"
#include "engine/core/assets.h"

namespace engine {
class Assets;
class Log;
}  // namespace engine

namespace covert::client {

struct GpuTexture {
    GLuint id = 0;
    int width = 0;
    int height = 0;
};

// An RGBA texture from rows top to bottom (row 0 at texture v = 0), linear
// filtering, clamped at the edges.
GLuint uploadRgbaTexture(int width, int height, const uint8_t* rgba);

class TextureCache {
public:
    TextureCache();
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // One white texel, for flat colours.
    const GpuTexture& white() const { return m_white; }
    // nullptr when the sprite is empty or its picture cannot be had.
    const GpuTexture* get(const engine::Sprite& sprite, engine::Assets* assets, engine::Log& log);
    // Frees the textures of downloaded pictures nobody holds any more.
    void collect();

private:
    struct Held {
        std::weak_ptr<const engine::Texture> picture;
        GpuTexture texture;
    };
    GpuTexture m_white;
    std::map<const engine::Texture*, Held> m_pictures;
    std::map<std::string, GpuTexture, std::less<>> m_files;
    std::set<std::string, std::less<>> m_missing;
};

}  // namespace covert::client
