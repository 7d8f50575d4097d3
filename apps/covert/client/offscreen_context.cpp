/*
 * Opens an OpenGL or OpenGL ES context without a window, through EGL's surfaceless platform, and
 * leaves it current on the calling thread. create() goes from display to config, API, context and
 * surface, each step needing the ones before; a failure fills `error` and returns null. Handles
 * are stored in the object as they are made, so its destructor also cleans up after a
 * half-finished create().
 */
#include "client/offscreen_context.h"

#include <cstdio>

#include <epoxy/egl.h>

namespace covert::client {
namespace {

std::string eglErrorText(const char* what) {
    char code[16];
    // eglGetError also resets the thread's error, so this must run straight after the failed call,
    // before any other EGL call. Running out of memory (EGL_BAD_ALLOC) reads as 0x3003.
    std::snprintf(code, sizeof code, "0x%04x", unsigned(eglGetError()));
    return std::string(what) + " failed (EGL error " + code + ")";
}

}  // namespace

std::unique_ptr<OffscreenContext> OffscreenContext::create(GlApi api, std::string& error) {
    // Without a display this asks for the client's extensions, the only ones that can be known
    // this early.
    if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
        error = "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless; Debian's libegl-mesa0)";
        return nullptr;
    }
    // Through the loader directly: libepoxy's own dispatch of these asks for
    // a display's version before there is a display.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        error = "EGL cannot open platform displays (EGL_EXT_platform_base)";
        return nullptr;
    }
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) {
        error = eglErrorText("opening EGL's surfaceless display");
        return nullptr;
    }
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor)) {
        error = eglErrorText("eglInitialize");
        return nullptr;
    }
    // From here on an early return runs the destructor, which destroys whatever has been stored by
    // then.
    std::unique_ptr<OffscreenContext> c(new OffscreenContext());
    c->m_api = api;
    c->m_display = display;

    const EGLint renderable = api == GlApi::Es ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_BIT;
    // The sizes are minimums. The pbuffer bit is needed for the fallback surface further down.
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RENDERABLE_TYPE,
                                       renderable,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_ALPHA_SIZE,
                                       8,
                                       EGL_DEPTH_SIZE,
                                       24,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // Finding no match is not an EGL error: the call succeeds with a count of 0. Hence the second
    // test, and a message without an error code.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1) {
        error = "EGL offers no pbuffer-capable RGBA8 config with a depth buffer for " +
                std::string(api == GlApi::Es ? "OpenGL ES 3" : "OpenGL");
        return nullptr;
    }
    // eglCreateContext makes a context of the API bound to the thread, which is OpenGL ES until
    // told otherwise, so this has to come first.
    if (!eglBindAPI(api == GlApi::Es ? EGL_OPENGL_ES_API : EGL_OPENGL_API)) {
        error = eglErrorText("eglBindAPI");
        return nullptr;
    }
    const EGLint desktop[] = {
        EGL_CONTEXT_MAJOR_VERSION,           3,       EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    // No profile mask here: profiles exist only for desktop OpenGL.
    const EGLint es[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, api == GlApi::Es ? es : desktop);
    if (context == EGL_NO_CONTEXT) {
        error = eglErrorText(api == GlApi::Es ? "creating an OpenGL ES 3.0 context"
                                              : "creating an OpenGL 3.3 core context");
        return nullptr;
    }
    // Stored before the surface is tried, so that a failure there still destroys the context.
    c->m_context = context;
    EGLSurface surface = EGL_NO_SURFACE;
    // With the extension a context can be current with no surface at all; otherwise a 1 x 1
    // pbuffer stands in. Neither gives a usable default framebuffer, so drawing has to go to
    // framebuffer objects.
    if (!epoxy_has_egl_extension(display, "EGL_KHR_surfaceless_context")) {
        const EGLint size[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        surface = eglCreatePbufferSurface(display, config, size);
        if (surface == EGL_NO_SURFACE) {
            error = eglErrorText("eglCreatePbufferSurface");
            return nullptr;
        }
        c->m_surface = surface;
    }
    if (!eglMakeCurrent(display, surface, surface, context)) {
        error = eglErrorText("eglMakeCurrent");
        return nullptr;
    }
    return c;
}

OffscreenContext::~OffscreenContext() {
    if (!m_display) return;
    // Released first, because a context or surface that is still current is only marked for
    // deletion and lives on. This leaves the thread with no current context, even if another one
    // had been made current since.
    eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (m_surface) eglDestroySurface(m_display, m_surface);
    if (m_context) eglDestroyContext(m_display, m_context);
    // The display is left initialised: there is one per process (a later
    // context gets the same one back), and Mesa's teardown of it leaks.
    eglReleaseThread();
}

std::string OffscreenContext::description() const {
    // Reads from whichever context is current on the calling thread, not from m_context. With none
    // current glGetString gives null, shown as "?".
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return std::string(renderer ? renderer : "?") + ", " + (version ? version : "?");
}

}  // namespace covert::client
