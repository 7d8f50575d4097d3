// Renderer: one frame of the game as the client draws it, the 3D view of
// every camera and the UI over it, and the screen capture that draws the
// same frame into a picture file.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/gl.h"
#include "client/scene_renderer.h"
#include "client/text_renderer.h"
#include "client/texture_cache.h"
#include "client/ui_renderer.h"
#include "engine/input/input.h"

namespace engine {
class World;
}  // namespace engine

namespace covert::client {

class Renderer {
public:
    // Needs a current context of `api`; nullptr with a reason when the
    // shaders or the font cannot be had.
    static std::unique_ptr<Renderer> create(GlApi api, std::string& error);
    ~Renderer();

    GlApi api() const { return m_api; }
    // The share of the frame's pixels (0.5..1 a side) the world is drawn at
    // before it is stretched over the frame; the UI is always drawn whole.
    void setResolutionScale(float scale) { m_resolutionScale = std::clamp(scale, 0.5f, 1.0f); }
    SceneRenderer& scene() { return *m_scene; }

    // Draws the world into `framebuffer` (0: a window's own), whose size is
    // `scale` times the world's screen size.
    void drawFrame(engine::World& world, GLuint framebuffer, float scale = 1.0f);

    // Draws the world at `superSize` times the screen size into a buffer of
    // the renderer's own and reads it back, RGBA rows top to bottom.
    bool renderPixels(engine::World& world, int superSize, std::vector<uint8_t>& pixels, int& width, int& height,
                      std::string& error);
    // renderPixels written as a PNG file.
    bool capture(engine::World& world, const std::filesystem::path& file, int superSize, std::string& error);

private:
    Renderer() = default;

    GlApi m_api = GlApi::Desktop;
    std::unique_ptr<TextureCache> m_textures;
    std::unique_ptr<TextRenderer> m_text;
    std::unique_ptr<SceneRenderer> m_scene;
    std::unique_ptr<UiRenderer> m_ui;
    RenderTarget m_captureTarget;
    RenderTarget m_sceneTarget;
    float m_resolutionScale = 1;
};

// What the engine's Screen::capture reaches while the client runs.
class FrameCapture final : public engine::ScreenCapture {
public:
    FrameCapture(Renderer& renderer, engine::World& world) : m_renderer(renderer), m_world(world) {}
    bool capture(const std::filesystem::path& file, int superSize, std::string& error) override;

private:
    Renderer& m_renderer;
    engine::World& m_world;
};

// Writes RGBA rows top to bottom as a PNG; false with a reason naming the file.
bool writePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error);

}  // namespace covert::client
