/*
 * Makes the GL objects that drawing rests on, namely linked programs, framebuffers with colour and
 * depth, and shadow maps, and reads finished pictures back. Failures in building come back as a
 * zero or false with a message, after the half-made objects have been deleted. Some of these
 * functions leave their framebuffer bound, so a caller binds the one it wants before drawing.
 */
#include "client/gl.h"

#include <cstring>

namespace covert::client {
namespace {

// The info log of a shader or a program, through the matching pair of GL
// calls.
template <class GetIv, class GetLog>
std::string infoLog(GLuint object, GetIv getIv, GetLog getLog) {
    GLint length = 0;
    getIv(object, GL_INFO_LOG_LENGTH, &length);
    // GL's length counts the closing null and is 0 when there is no log; one character at least
    // keeps the buffer valid for the c_str() below.
    std::string log(size_t(length > 0 ? length : 1), '\0');
    getLog(object, length, nullptr, log.data());
    // Going through c_str() drops the null: a log of "bad" has length 4 and comes back as 3
    // characters.
    return log.c_str();
}

// Returns a shader the caller must delete, or 0 with the message in `error` and nothing left to
// delete.
GLuint compile(GLenum kind, GlApi api, const char* source, std::string& error) {
    GLuint shader = glCreateShader(kind);
    // GL joins the two strings into one source. The version line has to come first, which is why
    // the sources start after it.
    const char* parts[] = {shaderVersionLine(api), source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
            " shader: " + infoLog(shader, glGetShaderiv, glGetShaderInfoLog);
    glDeleteShader(shader);
    return 0;
}

}  // namespace

const char* shaderVersionLine(GlApi api) { return api == GlApi::Es ? "#version 300 es\n" : "#version 330 core\n"; }

GLuint buildProgram(GlApi api, const char* vertexSource, const char* fragmentSource, std::string& error) {
    GLuint vs = compile(GL_VERTEX_SHADER, api, vertexSource, error);
    if (!vs) return 0;
    GLuint fs = compile(GL_FRAGMENT_SHADER, api, fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // A deleted shader that is still attached lives on until its program goes, so nothing needs to
    // keep vs and fs, whether the link succeeds or fails.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok) return program;
    error = "link: " + infoLog(program, glGetProgramiv, glGetProgramInfoLog);
    glDeleteProgram(program);
    return 0;
}

// Locations follow the order of the list: {{3, 0}, {2, 12}} with a stride of 20 puts three floats
// at byte 0 in attribute 0 and two floats at byte 12 in attribute 1.
void setVertexAttributes(std::initializer_list<VertexAttribute> attributes, GLsizei stride) {
    GLuint index = 0;
    for (const VertexAttribute& a : attributes) {
        glEnableVertexAttribArray(index);
        // With an array buffer bound, GL reads this pointer argument as a byte offset into the
        // buffer.
        glVertexAttribPointer(index++, a.size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(a.offset));
    }
}

RenderTarget::~RenderTarget() { release(); }

// Works on a half-built target too, since names still at 0 are skipped. Zeroing them makes a
// second call harmless. The context that made them must be current.
void RenderTarget::release() {
    if (m_fbo) glDeleteFramebuffers(1, &m_fbo);
    if (m_color) glDeleteRenderbuffers(1, &m_color);
    if (m_colorTexture) glDeleteTextures(1, &m_colorTexture);
    if (m_depth) glDeleteRenderbuffers(1, &m_depth);
    m_fbo = m_color = m_colorTexture = m_depth = 0;
    m_width = m_height = 0;
}

bool RenderTarget::resize(int width, int height, std::string& error, bool sampled) {
    // The kind of colour buffer counts as well as the size. A target whose last resize failed has
    // no framebuffer, so it is tried again.
    if (m_fbo && width == m_width && height == m_height && sampled == (m_colorTexture != 0)) return true;
    // The old buffers go before the new size is checked, so after a failure the target is empty,
    // not still at its former size.
    release();
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    if (width < 1 || height < 1 || width > maxSize || height > maxSize) {
        error = "a " + std::to_string(width) + "x" + std::to_string(height) +
                " picture is outside what this GL can draw (at most " + std::to_string(maxSize) + " a side)";
        return false;
    }
    if (sampled) {
        glGenTextures(1, &m_colorTexture);
        glBindTexture(GL_TEXTURE_2D, m_colorTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The default minifying filter expects mipmaps, and none are made here; without this the
        // texture would be incomplete and could not be sampled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, 0);
    } else {
        glGenRenderbuffers(1, &m_color);
        glBindRenderbuffer(GL_RENDERBUFFER, m_color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    }
    glGenRenderbuffers(1, &m_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glGenFramebuffers(1, &m_fbo);
    // Stays bound on success, whereas the early return above leaves the binding alone, so callers
    // cannot count on either.
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    if (sampled)
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_colorTexture, 0);
    else
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depth);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error = "the framebuffer is incomplete (status " + std::to_string(status) + ")";
        release();
        return false;
    }
    // Set last, so a size other than 0 means a complete framebuffer.
    m_width = width;
    m_height = height;
    return true;
}

std::vector<uint8_t> readPixelsTopDown(int width, int height) {
    const size_t row = size_t(width) * 4;
    std::vector<uint8_t> pixels(row * size_t(height));
    // Rows are packed without padding, which the stride of width * 4 bytes relies on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL's rows run bottom to top.
    std::vector<uint8_t> swap(row);
    // Half the height is enough, as each pass swaps two rows: with 5 rows, 0 and 4 then 1 and 3
    // change places, and row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = pixels.data() + size_t(y) * row;
        uint8_t* b = pixels.data() + size_t(height - 1 - y) * row;
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    return pixels;
}

// Overwrites the name in `texture` without deleting it, so a caller that remakes a map frees the
// former texture first.
void makeShadowTarget(GLuint& texture, GLuint framebuffer, int width, int height) {
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    // With comparison on, linear filtering blends the results of neighbouring comparisons, which
    // softens the shadow's edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A lookup gives the outcome of a test instead of a depth: it passes where the reference depth
    // is no greater than the stored one.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    const GLenum none = GL_NONE;
    // There is no colour attachment, so drawing and reading colour are switched off. Both settings
    // belong to the framebuffer and stay with it.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
}

}  // namespace covert::client
