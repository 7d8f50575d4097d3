/*
 * Draws the world's UI list as textured quads, with one program and one four-vertex buffer that is
 * refilled for each quad. The draw pass sets the GL state once, then takes the items in list
 * order: it sets the scissor, gets a texture from the picture cache or the text renderer, and
 * passes it on with tint and fill. Quads are given in screen units with y up, while viewport,
 * scissor and text layout work in target pixels, which is where the scale comes in. Both caches
 * are held by reference and must outlive the renderer.
 */
#include "client/ui_renderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "client/shaders.h"
#include "client/text_renderer.h"
#include "client/texture_cache.h"
#include "engine/io/assets.h"
#include "engine/scene/world.h"
#include "engine/ui/gui_texture.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_draw_list.h"

namespace covert::client {

using engine::Color;
using engine::UiRect;
using engine::Vec2;

namespace {

constexpr float kPi = glm::pi<float>();

Color multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

float angleOf(Vec2 direction) { return std::atan2(direction.y, direction.x); }

// The largest rect of the picture's aspect centred in `rect`.
UiRect fitAspect(const UiRect& rect, int width, int height) {
    // An empty picture or rect comes back unchanged, which also keeps the divisions below away
    // from zero.
    if (width <= 0 || height <= 0 || rect.width <= 0 || rect.height <= 0) return rect;
    const float aspect = float(width) / float(height);
    float w = rect.width, h = rect.height;
    // A square picture in a 200 by 100 rect: 2 > 1, so w becomes 100 and x moves right by 50.
    if (w / h > aspect)
        w = h * aspect;
    else
        h = w / aspect;
    return {rect.x + (rect.width - w) * 0.5f, rect.y + (rect.height - h) * 0.5f, w, h};
}

}  // namespace

bool FillParams::covers(Vec2 local) const {
    if (mode == 1) {
        float t = axis == 0 ? local.x : local.y;
        // Measures from the far edge instead: with amount 0.25, x = 0.8 gives t = 0.2 and is
        // drawn.
        if (reverse) t = 1 - t;
        return t <= amount;
    }
    if (mode == 2) {
        const Vec2 v = local - centre;
        // The angle from the start, measured in the direction of the fill. Clockwise from straight
        // up (start pi/2, turn -1), a point to the right has angle 0 and gives (0 - pi/2) * -1 =
        // pi/2, a quarter turn in. fmod keeps the sign of its input, so a negative result is moved
        // up by a full turn before it is compared.
        float a = std::fmod((std::atan2(v.y, v.x) - start) * turn, 2 * kPi);
        if (a < 0) a += 2 * kPi;
        return a <= sweep;
    }
    return true;
}

// Linear methods return early with an axis and a direction. Radial ones first set a centre, the
// clockwise start angle and the method's full sweep; the shared tail then adjusts these for
// direction and amount.
FillParams fillFor(const engine::Image& image) {
    FillParams f;
    if (image.type != engine::Image::Type::Filled) return f;
    using Method = engine::Image::FillMethod;
    f.amount = image.fillAmount();
    const int origin = image.fillOrigin;
    const bool clockwise = image.fillClockwise;
    switch (image.fillMethod) {
        case Method::Horizontal:
        case Method::Vertical:
            f.mode = 1;
            f.axis = image.fillMethod == Method::Horizontal ? 0 : 1;
            f.reverse = origin == 1;
            return f;
        case Method::Radial90: {
            // Rect coordinates with y up. Each entry of starts is the direction in which the
            // clockwise fill begins at the corner of the same index.
            static constexpr Vec2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            static constexpr Vec2 starts[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
            // Keeps an origin outside 0..3 from indexing past the tables.
            const int o = std::clamp(origin, 0, 3);
            f.centre = corners[o];
            f.start = angleOf(starts[o]);
            f.sweep = kPi * 0.5f;
            break;
        }
        case Method::Radial180: {
            // Midpoints of the edges. From the bottom one the clockwise fill starts leftwards, at
            // angle pi, and passes straight up on its way to the right.
            static constexpr Vec2 centres[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
            static constexpr Vec2 starts[4] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
            const int o = std::clamp(origin, 0, 3);
            f.centre = centres[o];
            f.start = angleOf(starts[o]);
            f.sweep = kPi;
            break;
        }
        case Method::Radial360: {
            static constexpr Vec2 starts[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
            f.centre = Vec2(0.5f);
            f.start = angleOf(starts[std::clamp(origin, 0, 3)]);
            f.sweep = 2 * kPi;
            break;
        }
    }
    f.mode = 2;
    f.turn = clockwise ? -1.0f : 1.0f;
    // Counter-clockwise, a part fill begins where the clockwise one ends.
    if (!clockwise && f.sweep < 2 * kPi) f.start -= f.sweep;
    f.sweep *= f.amount;
    return f;
}

std::unique_ptr<UiRenderer> UiRenderer::create(GlApi api, TextureCache& textures, TextRenderer& text,
                                               std::string& error) {
    std::unique_ptr<UiRenderer> r(new UiRenderer(textures, text));
    r->m_program = buildProgram(api, shaders::kUiVertex, shaders::kUiFragment, error);
    // The destructor skips handles that are still 0, so returning here with a half-built renderer
    // works.
    if (!r->m_program) return nullptr;
    const GLuint p = r->m_program;
    // Filled by position: the order must match the members of Uniforms, or values would go to the
    // wrong uniforms.
    r->m_u = {glGetUniformLocation(p, "uScreenSize"), glGetUniformLocation(p, "uTexture"),
              glGetUniformLocation(p, "uColor"),      glGetUniformLocation(p, "uFillMode"),
              glGetUniformLocation(p, "uFillAxis"),   glGetUniformLocation(p, "uFillReverse"),
              glGetUniformLocation(p, "uFillAmount"), glGetUniformLocation(p, "uFillCentre"),
              glGetUniformLocation(p, "uFillStart"),  glGetUniformLocation(p, "uFillTurn"),
              glGetUniformLocation(p, "uFillSweep")};
    glGenVertexArrays(1, &r->m_vao);
    glBindVertexArray(r->m_vao);
    glGenBuffers(1, &r->m_vertices);
    glBindBuffer(GL_ARRAY_BUFFER, r->m_vertices);
    // Reserves room for 4 vertices of 6 floats; quad writes the contents.
    glBufferData(GL_ARRAY_BUFFER, 4 * 6 * sizeof(float), nullptr, GL_STREAM_DRAW);
    // Attributes 0, 1 and 2 are position, texture coordinate and place within the rect (0..1), two
    // floats each, at byte offsets 0, 8 and 16 of a 24-byte vertex. The vertex array records the
    // buffer along with this layout, so draw needs to bind only the array.
    for (GLuint a = 0; a < 3; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, 2, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                              reinterpret_cast<const void*>(uintptr_t(a * 2 * sizeof(float))));
    }
    glBindVertexArray(0);
    return r;
}

UiRenderer::~UiRenderer() {
    if (m_vertices) glDeleteBuffers(1, &m_vertices);
    if (m_vao) glDeleteVertexArrays(1, &m_vao);
    if (m_program) glDeleteProgram(m_program);
}

void UiRenderer::quad(const UiRect& rect, Vec2 uvMin, Vec2 uvMax, GLuint texture, const Color& color,
                      const FillParams& fill, float rotation) {
    if (rect.width <= 0 || rect.height <= 0 || color.a <= 0) return;
    // The fill tests include their edge, so an amount of 0 could still leave a thin line.
    if (fill.mode != 0 && fill.amount <= 0) return;
    // Corners bottom-left, bottom-right, top-left, top-right; the picture's
    // first row (v = uvMin.y) is its top.
    const float v[4 * 6] = {
        rect.x,
        rect.y,
        uvMin.x,
        uvMax.y,
        0,
        0,
        rect.x + rect.width,
        rect.y,
        uvMax.x,
        uvMax.y,
        1,
        0,
        rect.x,
        rect.y + rect.height,
        uvMin.x,
        uvMin.y,
        0,
        1,
        rect.x + rect.width,
        rect.y + rect.height,
        uvMax.x,
        uvMin.y,
        1,
        1,
    };
    float turned[4 * 6];
    std::copy(std::begin(v), std::end(v), turned);
    // Turns the corners about the rect's centre, counter-clockwise for positive degrees. Only
    // positions change; texture and fill coordinates stay, so picture and fill turn with the rect.
    if (rotation != 0) {
        const float c = std::cos(glm::radians(rotation)), s = std::sin(glm::radians(rotation));
        const Vec2 centre = rect.center();
        for (int i = 0; i < 4; ++i) {
            const float x = turned[i * 6] - centre.x, y = turned[i * 6 + 1] - centre.y;
            turned[i * 6] = centre.x + x * c - y * s;
            turned[i * 6 + 1] = centre.y + x * s + y * c;
        }
    }
    // The array buffer binding is not part of the vertex array's state, so it is set here before
    // the write.
    glBindBuffer(GL_ARRAY_BUFFER, m_vertices);
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof turned, turned);
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform4f(m_u.color, color.r, color.g, color.b, color.a);
    glUniform1i(m_u.fillMode, fill.mode);
    glUniform1i(m_u.fillAxis, fill.axis);
    glUniform1i(m_u.fillReverse, fill.reverse ? 1 : 0);
    glUniform1f(m_u.fillAmount, fill.amount);
    glUniform2f(m_u.fillCentre, fill.centre.x, fill.centre.y);
    glUniform1f(m_u.fillStart, fill.start);
    glUniform1f(m_u.fillTurn, fill.turn);
    glUniform1f(m_u.fillSweep, fill.sweep);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void UiRenderer::draw(engine::World& world, float scale) {
    const std::vector<engine::UiDrawItem> items = engine::collectUiDrawList(world);
    if (items.empty()) return;
    const engine::Screen& screen = world.screen();
    glViewport(0, 0, int(std::lround(float(screen.width()) * scale)), int(std::lround(float(screen.height()) * scale)));
    // List order alone decides what covers what, so depth must not reject later items.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Colour is blended by source alpha, but alpha itself uses a factor of one. Half-transparent
    // over opaque then gives 0.5 + 1 * 0.5 = 1; the colour factors would give 0.75 and leave the
    // target partly transparent.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_SCISSOR_TEST);
    glUseProgram(m_program);
    glUniform2f(m_u.screenSize, float(screen.width()), float(screen.height()));
    glUniform1i(m_u.texture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(m_vao);
    const FillParams whole;
    engine::Assets* assets = world.assets();
    engine::Log& log = world.log();

    for (const engine::UiDrawItem& item : items) {
        if (!item.visible) continue;
        const UiRect clip = item.clip;
        // The low edges round down and the high edges up, so a partly covered pixel stays inside.
        // With x = 1, width 3 and scale 1.5, the edges 1.5 and 6 become 1 and 6, so cw is 5.
        const int cx = int(std::floor(clip.x * scale)), cy = int(std::floor(clip.y * scale));
        const int cw = int(std::ceil((clip.x + clip.width) * scale)) - cx;
        const int ch = int(std::ceil((clip.y + clip.height) * scale)) - cy;
        // An empty clip hides the item, and glScissor rejects negative sizes.
        if (cw <= 0 || ch <= 0) continue;
        glScissor(cx, cy, cw, ch);

        switch (item.kind) {
            case engine::UiDrawKind::Image: {
                const auto& image = item.as<engine::Image>();
                const GpuTexture* t = m_textures.get(image.sprite, assets, log);
                UiRect rect = item.rect;
                // Done before the fill is applied, so the fill fraction counts across the fitted
                // picture, not the whole item rect.
                if (t && image.preserveAspect) rect = fitAspect(rect, t->width, t->height);
                quad(rect, {0, 0}, {1, 1}, t ? t->id : m_textures.white().id, multiply(image.color, item.tint),
                     fillFor(image), item.rotation);
                break;
            }
            case engine::UiDrawKind::RawImage: {
                const auto& raw = item.as<engine::RawImage>();
                const GpuTexture* t = m_textures.get(raw.texture, assets, log);
                // uvRect counts from the picture's bottom, the texture from its top.
                const engine::Vec4 uv = raw.uvRect;
                // z and w are the window's width and height. The upper half, (0, 0.5, 1, 0.5),
                // becomes v from 0 to 0.5, the first rows of the texture.
                quad(item.rect, {uv.x, 1 - (uv.y + uv.w)}, {uv.x + uv.z, 1 - uv.y}, t ? t->id : m_textures.white().id,
                     multiply(raw.color, item.tint), whole);
                break;
            }
            case engine::UiDrawKind::GuiTexture: {
                const auto& g = item.as<engine::GUITexture>();
                const GpuTexture* t = m_textures.get(g.sprite, assets, log);
                quad(item.rect, {0, 0}, {1, 1}, t ? t->id : m_textures.white().id, multiply(g.color, item.tint), whole);
                break;
            }
            case engine::UiDrawKind::Text: {
                const auto& text = item.as<engine::Text>();
                const int anchor = int(text.alignment);
                // The alignment's value counts row by row: 5 gives column 2 and row 1,
                // right-aligned at mid height.
                const int column = anchor % 3, row = anchor / 3;  // row 0 upper, 2 lower
                TextRequest request;
                request.text = text.text;
                request.fontFile = text.font.empty() || !assets ? std::string() : assets->resolve(text.font).string();
                // Text is drawn at its final size in target pixels, so a change of scale makes a
                // new request and a new texture.
                request.pixelSize = int(std::lround(float(text.fontSize) * item.pixelScale.y * scale));
                request.bold = text.bold;
                // At least 1, because 0 would turn wrapping off instead of making a very narrow
                // column.
                request.wrapWidth = std::max(1, int(std::lround(item.rect.width * scale)));
                request.align = column == 0 ? TextAlign::Left : column == 1 ? TextAlign::Centre : TextAlign::Right;
                const TextImage* image = m_text.render(request, log);
                if (!image) break;
                // Placed on whole target pixels, so glyphs are not resampled.
                const float w = float(image->width), h = float(image->height);
                const float left = item.rect.x * scale, bottom = item.rect.y * scale;
                const float rw = item.rect.width * scale, rh = item.rect.height * scale;
                // At scale 2, a rect at x = 10 of width 50 spans 20 to 120; an image 31 wide,
                // centred, lands at 54.5 and rounds to 55. Dividing by the scale gives quad 27.5,
                // which the viewport brings back to pixel 55.
                const float x = std::round(column == 0 ? left : column == 1 ? left + (rw - w) * 0.5f : left + rw - w);
                const float y = std::round(row == 2 ? bottom : row == 1 ? bottom + (rh - h) * 0.5f : bottom + rh - h);
                quad({x / scale, y / scale, w / scale, h / scale}, {0, 0}, {1, 1}, image->texture,
                     multiply(text.color, item.tint), whole);
                break;
            }
            case engine::UiDrawKind::Other:
                break;
        }
    }
    // Blending and scissoring are switched off again, but depth test and culling stay off, so a
    // pass that needs them has to enable them.
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
}

}  // namespace covert::client
