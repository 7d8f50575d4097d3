/*
 * Opens the SDL window and its GL context in stages, then answers size queries and swaps buffers
 * for the frame loop. open() records each finished stage in a member of the half-built Window, so
 * an early return destroys that object and the destructor undoes just the stages reached. The
 * other member functions use those handles without checking them, because open() hands out a
 * Window only when all stages succeeded.
 */
#include "client/window.h"

#include <cstdlib>
#include <string_view>

#include <SDL.h>

namespace covert::client {

bool Window::displayNamed() {
    // A variable set to an empty string counts as unset: DISPLAY="" with
    // WAYLAND_DISPLAY="wayland-0" still gives true. Nothing is connected to here; open() finds out
    // whether the display answers.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* v = std::getenv(name); v && *v) return true;
    return false;
}

std::unique_ptr<Window> Window::open(const std::string& title, int width, int height, GlApi api, std::string& error) {
    // Touch is fed to the UI as touch; SDL's copies of it as mouse events
    // would press everything twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<Window> w(new Window());
    w->m_api = api;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("SDL video does not start: ") + SDL_GetError();
        return nullptr;
    }
    // Set only after the start succeeded, so the destructor's quit matches exactly one successful
    // init.
    w->m_videoStarted = true;
    const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // Starting video can succeed on a driver that shows nothing, so success above is not enough.
    if (driver == "offscreen" || driver == "dummy" || driver.empty()) {
        const char* display = std::getenv("DISPLAY");
        error = "SDL cannot reach the display" + (display && *display ? " " + std::string(display) : std::string()) +
                " and would draw into an invisible window (video driver \"" + std::string(driver) + "\")";
        return nullptr;
    }
    // SDL keeps these attributes globally and reads them when the window and context are created,
    // so they are cleared and set before both.
    SDL_GL_ResetAttributes();
    if (api == GlApi::Es) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    w->m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->m_window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    w->m_context = SDL_GL_CreateContext(w->m_window);
    if (!w->m_context) {
        error = std::string("cannot make a ") + (api == GlApi::Es ? "OpenGL ES 3.0" : "OpenGL 3.3 core") +
                " context: " + SDL_GetError();
        return nullptr;
    }
    // The swap interval belongs to the current context, hence this order. -1 asks for adaptive
    // sync; where that is refused, 1 asks for plain sync.
    SDL_GL_MakeCurrent(w->m_window, w->m_context);
    // Vertical sync where the driver has it; the frame loop copes without.
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    return w;
}

// Reverse order of creation: the context goes before its window, and both before the video
// subsystem.
Window::~Window() {
    if (m_context) SDL_GL_DeleteContext(m_context);
    if (m_window) SDL_DestroyWindow(m_window);
    if (m_videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 Window::size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    return {w, h};
}

glm::ivec2 Window::pixelSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    return {w, h};
}

void Window::present() { SDL_GL_SwapWindow(m_window); }

std::string Window::description() const {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return std::string(SDL_GetCurrentVideoDriver()) + ", " + (renderer ? renderer : "?") + ", " +
           (version ? version : "?");
}

void Window::setFullscreen(bool fullscreen) {
    // The desktop flag is two bits, one of them shared with SDL_WINDOW_FULLSCREEN, so the whole
    // mask is compared; a nonzero test would also accept exclusive fullscreen.
    const bool now = (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (now != fullscreen) SDL_SetWindowFullscreen(m_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

}  // namespace covert::client
