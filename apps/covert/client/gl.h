// GL helpers the client's renderers share: programs, framebuffers, pixel
// read-back. Everything here needs a current context (a window's or the
// offscreen one) and belongs to the thread that made it current.
//
// Shaders are written once for both OpenGL 3.3 core and OpenGL ES 3.0 (the
// phone target): the sources given here start after the version line, which
// buildProgram supplies for the context at hand. Anything that differs
// between the two dialects is kept out of the sources.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include <epoxy/gl.h>

namespace covert::client {

enum class GlApi { Desktop, Es };

// The version line for the API, with the newline.
const char* shaderVersionLine(GlApi api);

// A linked program with the attribute locations fixed by the sources'
// layout qualifiers; 0 with the compiler's or linker's message in `error`.
GLuint buildProgram(GlApi api, const char* vertexSource, const char* fragmentSource, std::string& error);

// Float vertex attributes 0, 1, ... of the bound vertex array, from the
// bound array buffer: each `size` floats at `offset` in a vertex of `stride` bytes.
struct VertexAttribute {
    GLint size;
    size_t offset;
};
void setVertexAttributes(std::initializer_list<VertexAttribute> attributes, GLsizei stride);

// An 8-bit RGBA colour buffer with a 24-bit depth buffer, both renderbuffers,
// so that what is drawn does not depend on any display's colour depth.
class RenderTarget {
public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // (Re)makes the buffers at this size; false with a reason when the
    // framebuffer is incomplete. A sampled target's colour is a texture
    // (colorTexture()) that later draws may read.
    bool resize(int width, int height, std::string& error, bool sampled = false);
    void release();

    GLuint framebuffer() const { return m_fbo; }
    GLuint colorTexture() const { return m_colorTexture; }
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    GLuint m_fbo = 0;
    GLuint m_color = 0;
    GLuint m_colorTexture = 0;
    GLuint m_depth = 0;
    int m_width = 0;
    int m_height = 0;
};

// The pixels of the bound read framebuffer, RGBA, rows top to bottom (as
// picture files store them).
std::vector<uint8_t> readPixelsTopDown(int width, int height);

// A depth texture sampled by comparison (a shadow map), attached as the only
// target of `framebuffer`, which is left bound; `texture` is made anew.
void makeShadowTarget(GLuint& texture, GLuint framebuffer, int width, int height);

}  // namespace covert::client
