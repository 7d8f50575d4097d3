/*
 * Turns a text request into a GL texture and keeps it in a map keyed by the whole request, so a
 * label that does not change costs one lookup per frame. A new request goes through the font map,
 * is drawn by SDL2_ttf, converted to RGBA bytes and uploaded. The frame counter ties the two
 * halves together: rendering stamps an entry with it, and the end of the frame advances it and
 * frees entries whose stamp is too old. A GL context must be current for all of this, destruction
 * included.
 */
#include "client/text_renderer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>

#include "client/texture_cache.h"
#include "engine/core/log.h"

namespace covert::client {

std::unique_ptr<TextRenderer> TextRenderer::create(std::string& error) {
    if (TTF_Init() != 0) {
        error = std::string("SDL2_ttf does not start: ") + TTF_GetError();
        return nullptr;
    }
    // Made only after TTF_Init has succeeded, since the destructor calls TTF_Quit; an early return
    // below therefore shuts the library down again.
    std::unique_ptr<TextRenderer> r(new TextRenderer());
    TTF_Font* probe = TTF_OpenFont(COVERT_DEFAULT_FONT, 12);
    if (!probe) {
        error = std::string("cannot open the font ") + COVERT_DEFAULT_FONT +
                " (Debian's fonts-dejavu-core): " + TTF_GetError();
        return nullptr;
    }
    TTF_CloseFont(probe);
    return r;
}

TextRenderer::~TextRenderer() {
    for (auto& [request, entry] : m_entries) glDeleteTextures(1, &entry.image.texture);
    // Fonts have to be closed while SDL2_ttf is still running, so TTF_Quit comes last.
    for (auto& [key, font] : m_fonts) TTF_CloseFont(font);
    TTF_Quit();
}

TTF_Font* TextRenderer::font(const std::string& file, int pixelSize, bool bold, engine::Log& log) {
    std::string path = file;
    bool styleBold = bold;
    if (path.empty() || m_badFonts.contains(path)) {
        path = bold ? COVERT_DEFAULT_BOLD_FONT : COVERT_DEFAULT_FONT;
        // The default bold face is a font file of its own, so the bold style is not applied on top
        // of it.
        styleBold = false;
    }
    auto key = std::make_tuple(path, pixelSize, styleBold);
    if (auto it = m_fonts.find(key); it != m_fonts.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
    if (!f) {
        // True only when the requested file itself failed. The retry passes an empty name, for
        // which this test is false, so the recursion ends after one step even if the default font
        // fails too.
        if (path == file) {
            log.warning("cannot open the font " + file + " (" + TTF_GetError() + "); using the default font");
            m_badFonts.insert(file);
            return font({}, pixelSize, bold, log);
        }
        return nullptr;
    }
    if (styleBold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    m_fonts.emplace(key, f);
    return f;
}

const TextImage* TextRenderer::render(const TextRequest& request, engine::Log& log) {
    if (request.text.empty() || request.pixelSize <= 0) return nullptr;
    if (auto it = m_entries.find(request); it != m_entries.end()) {
        it->second.lastUsed = m_frame;
        return &it->second.image;
    }
    // Beyond this a label is no longer text a person reads, and the
    // texture would outgrow what GL allows.
    const int size = std::min(request.pixelSize, 512);
    TTF_Font* f = font(request.fontFile, size, request.bold, log);
    if (!f) return nullptr;
    TTF_SetFontWrappedAlign(f, request.align == TextAlign::Centre  ? TTF_WRAPPED_ALIGN_CENTER
                               : request.align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                   : TTF_WRAPPED_ALIGN_LEFT);
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* drawn =
        TTF_RenderUTF8_Blended_Wrapped(f, request.text.c_str(), white, Uint32(std::max(request.wrapWidth, 0)));
    if (!drawn) return nullptr;
    // RGBA32 means the byte order R, G, B, A on any machine, which is what the upload expects.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(drawn);
    if (!rgba) return nullptr;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // Text larger than the texture limit is cropped at the right and bottom, not shrunk. Rows are
    // copied one by one because the surface's pitch may exceed w * 4.
    const int w = std::min(rgba->w, int(maxSize)), h = std::min(rgba->h, int(maxSize));
    std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < h; ++y)
        std::memcpy(pixels.data() + size_t(y) * size_t(w) * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch), size_t(w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    Entry entry{{uploadRgbaTexture(w, h, pixels.data()), w, h}, m_frame};
    // Map nodes do not move, so the pointer stays valid until endFrame erases the entry.
    return &m_entries.emplace(request, entry).first->second.image;
}

void TextRenderer::endFrame() {
    ++m_frame;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        // An entry stamped at frame 10 survives while the counter is at most 130 and is freed when
        // it reaches 131.
        if (m_frame - it->second.lastUsed > kKeepFrames) {
            glDeleteTextures(1, &it->second.image.texture);
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace covert::client
