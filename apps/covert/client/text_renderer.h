// TextRenderer: strings as GL textures, through SDL2_ttf. The text is drawn
// white on clear (RGBA, which GLES can upload as it is) and tinted when it is
// drawn, so one texture serves every colour. Lines are broken at the wrap
// width and at newlines, each line placed left, centred or right.
//
// Textures are kept while they are drawn; one not asked for during
// kKeepFrames frames is freed.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "client/gl.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {
class Log;
}  // namespace engine

namespace covert::client {

enum class TextAlign { Left, Centre, Right };

struct TextRequest {
    std::string text;
    std::string fontFile;  // empty: DejaVu Sans
    int pixelSize = 14;    // the em height in target pixels
    bool bold = false;
    int wrapWidth = 0;  // target pixels; 0: break at newlines only
    TextAlign align = TextAlign::Left;

    auto key() const { return std::tie(text, fontFile, pixelSize, bold, wrapWidth, align); }
    friend bool operator<(const TextRequest& a, const TextRequest& b) { return a.key() < b.key(); }
};

struct TextImage {
    GLuint texture = 0;
    int width = 0;  // target pixels
    int height = 0;
};

class TextRenderer {
public:
    static constexpr int kKeepFrames = 120;

    // Starts SDL2_ttf and opens the default font; nullptr with a reason when
    // either fails.
    static std::unique_ptr<TextRenderer> create(std::string& error);
    ~TextRenderer();

    // nullptr for an empty string or one the font cannot draw (logged once
    // per font file that cannot be opened).
    const TextImage* render(const TextRequest& request, engine::Log& log);
    // Frees what was not drawn lately; call once a frame.
    void endFrame();

private:
    TextRenderer() = default;
    TTF_Font* font(const std::string& file, int pixelSize, bool bold, engine::Log& log);

    struct Entry {
        TextImage image;
        int64_t lastUsed = 0;
    };
    std::map<TextRequest, Entry> m_entries;
    std::map<std::tuple<std::string, int, bool>, TTF_Font*> m_fonts;
    std::set<std::string> m_badFonts;
    int64_t m_frame = 0;
};

}  // namespace covert::client
