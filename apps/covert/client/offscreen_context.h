// OffscreenContext: a GL context without any display, through EGL's
// surfaceless platform (Mesa; llvmpipe on a machine without a GPU). There is
// no window framebuffer: everything is drawn into framebuffer objects.
//
// One context at a time per process; it is current on the creating thread
// for its whole life.
#pragma once

#include <memory>
#include <string>

#include "client/gl.h"

namespace covert::client {

class OffscreenContext {
public:
    // nullptr with the reason when EGL, the surfaceless platform, a
    // pbuffer-capable config or a context of `api` (OpenGL 3.3 core or
    // OpenGL ES 3.0) cannot be had.
    static std::unique_ptr<OffscreenContext> create(GlApi api, std::string& error);
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    GlApi api() const { return m_api; }
    // GL_RENDERER and GL_VERSION, for logs.
    std::string description() const;

private:
    OffscreenContext() = default;

    GlApi m_api = GlApi::Desktop;
    void* m_display = nullptr;
    void* m_context = nullptr;
    void* m_surface = nullptr;  // a 1x1 pbuffer, only where surfaceless contexts are missing
};

}  // namespace covert::client
