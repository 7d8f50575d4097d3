// Window: the game's resizable SDL window with a GL context (OpenGL 3.3 core,
// or OpenGL ES 3.0 when asked), made current on the creating thread.
#pragma once

#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "client/gl.h"

struct SDL_Window;

namespace covert::client {

class Window {
public:
    // Whether the environment names a display to open a window on.
    static bool displayNamed();

    // nullptr with the reason when SDL's video does not start on a real
    // display (SDL's offscreen and dummy drivers do not count) or the window
    // or its context cannot be made.
    static std::unique_ptr<Window> open(const std::string& title, int width, int height, GlApi api, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* sdl() const { return m_window; }
    GlApi api() const { return m_api; }
    // In the window system's units (mouse positions) and in pixels (the
    // framebuffer); they differ on high-density displays.
    glm::ivec2 size() const;
    glm::ivec2 pixelSize() const;
    void present();
    // Fills the display (at the desktop's resolution) or goes back to a window.
    void setFullscreen(bool fullscreen);
    std::string description() const;

private:
    Window() = default;

    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    GlApi m_api = GlApi::Desktop;
    bool m_videoStarted = false;
};

}  // namespace covert::client
