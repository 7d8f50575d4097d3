/*
 * Draws whole frames and turns them into pictures. The world is drawn first, either straight into
 * the target or into a smaller buffer that is then stretched over it, and the UI goes on top at
 * full size. A capture runs the same drawFrame into a buffer of its own, reads the pixels back and
 * encodes them as a PNG, so a picture and the screen share one path. Everything but writePng works
 * through GL, so the renderer's context must be current on the calling thread.
 */
#include "client/renderer.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>

#include "engine/scene/world.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace covert::client {

// The UI renderer is handed the texture cache and the text renderer, so both are made before it.
// On the first failure the half-built renderer is destroyed by its unique_ptr and the failing
// step's reason stays in error.
std::unique_ptr<Renderer> Renderer::create(GlApi api, std::string& error) {
    std::unique_ptr<Renderer> r(new Renderer());
    r->m_api = api;
    r->m_text = TextRenderer::create(error);
    if (!r->m_text) return nullptr;
    r->m_textures = std::make_unique<TextureCache>();
    r->m_scene = SceneRenderer::create(api, error);
    if (!r->m_scene) return nullptr;
    r->m_ui = UiRenderer::create(api, *r->m_textures, *r->m_text, error);
    if (!r->m_ui) return nullptr;
    return r;
}

Renderer::~Renderer() = default;

void Renderer::drawFrame(engine::World& world, GLuint framebuffer, float scale) {
    const engine::Screen& screen = world.screen();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, int(std::lround(float(screen.width()) * scale)), int(std::lround(float(screen.height()) * scale)));
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const int width = int(std::lround(float(screen.width()) * scale));
    const int height = int(std::lround(float(screen.height()) * scale));
    // Used by the smaller target alone: if that cannot be made, reduced is false and the world is
    // drawn at full size instead, without telling the caller.
    std::string error;
    // The world at fewer pixels, stretched over the frame; the UI stays sharp.
    const bool reduced = m_resolutionScale < 1.0f &&
                         m_sceneTarget.resize(std::max(1, int(std::lround(float(width) * m_resolutionScale))),
                                              std::max(1, int(std::lround(float(height) * m_resolutionScale))), error);
    if (reduced) {
        // What no camera covers stays black (the stretched world covers
        // it all but for rounding).
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glBindFramebuffer(GL_FRAMEBUFFER, m_sceneTarget.framebuffer());
        glViewport(0, 0, m_sceneTarget.width(), m_sceneTarget.height());
        // With a frame 1280 pixels wide at scale 1 and a resolution scale of 0.5, the target is
        // 640 wide and the scene gets scale 0.5, so the cameras' rectangles land inside the
        // smaller target. The factor comes from the rounded width, not from m_resolutionScale
        // itself.
        m_scene->draw(world, scale * float(m_sceneTarget.width()) / float(std::max(width, 1)), true);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_sceneTarget.framebuffer());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
        glBlitFramebuffer(0, 0, m_sceneTarget.width(), m_sceneTarget.height(), 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                          GL_LINEAR);
        // The blit needs separate read and draw bindings; the UI needs both back on the frame, and
        // the full viewport that the scene pass changed.
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, width, height);
    } else {
        // What no camera covers stays black.
        m_scene->draw(world, scale, true);
    }
    m_ui->draw(world, scale);
    m_text->endFrame();
    m_textures->collect();
}

bool Renderer::renderPixels(engine::World& world, int superSize, std::vector<uint8_t>& pixels, int& width, int& height,
                            std::string& error) {
    const engine::Screen& screen = world.screen();
    const int k = superSize < 1 ? 1 : superSize;
    width = screen.width() * k;
    height = screen.height() * k;
    if (!m_captureTarget.resize(width, height, error)) return false;
    // A picture shows this moment in every view, whatever the frames before drew.
    m_scene->setReuseSmallViews(false);
    drawFrame(world, m_captureTarget.framebuffer(), float(k));
    m_scene->setReuseSmallViews(true);
    glBindFramebuffer(GL_FRAMEBUFFER, m_captureTarget.framebuffer());
    pixels = readPixelsTopDown(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // A supersized buffer is large; keep only the usual size around.
    if (k > 1) m_captureTarget.release();
    return true;
}

bool Renderer::capture(engine::World& world, const std::filesystem::path& file, int superSize, std::string& error) {
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    if (!renderPixels(world, superSize, pixels, width, height, error)) return false;
    return writePng(file, width, height, pixels, error);
}

bool FrameCapture::capture(const std::filesystem::path& file, int superSize, std::string& error) {
    return m_renderer.capture(m_world, file, superSize, error);
}

bool writePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error) {
    // The PNG is built in memory because STBI_WRITE_NO_STDIO leaves stb without its file
    // functions. Rows are tightly packed, so rgba must hold width * height * 4 bytes.
    std::vector<uint8_t> encoded;
    auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(context);
        const auto* bytes = static_cast<const uint8_t*>(data);
        out->insert(out->end(), bytes, bytes + size);
    };
    if (!stbi_write_png_to_func(append, &encoded, width, height, 4, rgba.data(), width * 4)) {
        error = "cannot encode a " + std::to_string(width) + "x" + std::to_string(height) + " PNG";
        return false;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (out) out.write(reinterpret_cast<const char*>(encoded.data()), std::streamsize(encoded.size()));
    if (!out) {
        error = "cannot write " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace covert::client
