/*
 * Finds or makes the GL texture for a sprite, using two maps: pictures held in memory are keyed by
 * address, files by name. The first kind is watched through weak pointers, so the cache does not
 * keep a picture alive, and collect frees the textures whose picture has gone. File textures and
 * the list of failed names last as long as the cache. The upload function also serves the text
 * renderer and leaves its new texture bound.
 */
#include "client/texture_cache.h"

#include "engine/core/log.h"
#include "engine/io/assets.h"
#include "engine/platform/picture.h"

namespace covert::client {

GLuint uploadRgbaTexture(int width, int height, const uint8_t* rgba) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // No mipmaps are uploaded, and GL's default minifying filter needs them; without this line the
    // texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

TextureCache::TextureCache() {
    const uint8_t white[4] = {255, 255, 255, 255};
    // Lets flat colours take the same path as pictures: sampling white leaves the tint unchanged.
    m_white = {uploadRgbaTexture(1, 1, white), 1, 1};
}

TextureCache::~TextureCache() {
    glDeleteTextures(1, &m_white.id);
    for (auto& [key, held] : m_pictures) glDeleteTextures(1, &held.texture.id);
    for (auto& [name, texture] : m_files) glDeleteTextures(1, &texture.id);
}

const GpuTexture* TextureCache::get(const engine::Sprite& sprite, engine::Assets* assets, engine::Log& log) {
    if (const engine::Texture* picture = sprite.texture.get()) {
        auto it = m_pictures.find(picture);
        // A new picture at the address of one that is gone.
        if (it != m_pictures.end() && it->second.picture.expired()) {
            glDeleteTextures(1, &it->second.texture.id);
            m_pictures.erase(it);
            it = m_pictures.end();
        }
        if (it == m_pictures.end()) {
            // The upload reads width * height * 4 bytes, so a shorter buffer would be read past
            // its end; a 2 by 2 picture needs 16. A refusal is not remembered, and the picture is
            // checked again on the next call.
            if (picture->width <= 0 || picture->height <= 0 ||
                picture->rgba.size() < size_t(picture->width) * size_t(picture->height) * 4)
                return nullptr;
            GpuTexture t{uploadRgbaTexture(picture->width, picture->height, picture->rgba.data()), picture->width,
                         picture->height};
            it = m_pictures.emplace(picture, Held{sprite.texture, t}).first;
        }
        // Valid until the entry is erased, by collect or by a later get that finds the picture
        // expired.
        return &it->second.texture;
    }
    if (sprite.name.empty() || m_missing.contains(sprite.name)) return nullptr;
    if (auto it = m_files.find(sprite.name); it != m_files.end()) return &it->second;
    const std::filesystem::path file = assets ? assets->resolve(sprite.name) : std::filesystem::path();
    engine::PictureResult loaded;
    // An empty path, from a missing asset store or an unresolved name, joins the same failure
    // route as an unreadable file: one warning, then the name is skipped.
    if (file.empty())
        loaded.error = "not below the asset folder";
    else
        loaded = engine::loadPictureFile(file);
    if (!loaded) {
        log.warning("cannot show the picture " + sprite.name + ": " + loaded.error);
        m_missing.insert(sprite.name);
        return nullptr;
    }
    const engine::Texture& t = *loaded.texture;
    GpuTexture gpu{uploadRgbaTexture(t.width, t.height, t.rgba.data()), t.width, t.height};
    return &m_files.emplace(sprite.name, gpu).first->second;
}

void TextureCache::collect() {
    // Erasing returns the next iterator, so the loop advances by itself only when an entry is
    // kept.
    for (auto it = m_pictures.begin(); it != m_pictures.end();) {
        if (it->second.picture.expired()) {
            glDeleteTextures(1, &it->second.texture.id);
            it = m_pictures.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace covert::client
