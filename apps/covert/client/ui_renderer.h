// UiRenderer: draws the UI over the 3D view from engine/ui/ui_draw_list.h,
// bottom to top: legacy GUITextures, then each canvas. Images show their
// sprite (or a flat colour) tinted by colour and the state tint of their
// Selectable, cropped to their fill; raw images show their UV window; text
// is laid out in its rect with its alignment. Each item is clipped to the
// masks above it.
//
// Filled images, fillOrigin by method (y up, as on screen):
//   Horizontal  0 from the left, 1 from the right
//   Vertical    0 from the bottom, 1 from the top
//   Radial90    about a corner: 0 bottom-left, 1 top-left, 2 top-right,
//               3 bottom-right; clockwise from bottom-left it starts
//               upwards, from top-left rightwards, from top-right
//               downwards, from bottom-right leftwards
//   Radial180   about an edge's midpoint: 0 bottom, 1 left, 2 top, 3 right;
//               clockwise it starts along the edge: leftwards on the
//               bottom, upwards on the left, rightwards on the top,
//               downwards on the right
//   Radial360   about the centre, starting towards the edge 0 bottom,
//               1 right, 2 top, 3 left
// Counter-clockwise, a quarter or half fill starts where the clockwise one
// would end; a full one starts at the same place. Sliced and tiled images are
// drawn as simple ones (sprites carry no borders).
#pragma once

#include <memory>
#include <string>

#include "client/gl.h"
#include "engine/core/math.h"
#include "engine/ui/ui_rect.h"

namespace engine {
class Image;
class World;
}  // namespace engine

namespace covert::client {

class TextureCache;
class TextRenderer;

// The uniforms of a fill: what uFillMode and its companions in the UI
// shader get (see shaders.h).
struct FillParams {
    int mode = 0;  // 0 whole, 1 linear, 2 radial
    int axis = 0;
    bool reverse = false;
    float amount = 1;
    engine::Vec2 centre{0.5f};
    float start = 0;  // radians, counter-clockwise from +x
    float turn = 1;   // 1 counter-clockwise, -1 clockwise
    float sweep = 0;  // radians

    // Whether a point of the rect (0..1 each way) is drawn.
    bool covers(engine::Vec2 local) const;
};

FillParams fillFor(const engine::Image& image);

class UiRenderer {
public:
    static std::unique_ptr<UiRenderer> create(GlApi api, TextureCache& textures, TextRenderer& text,
                                              std::string& error);
    ~UiRenderer();

    // Draws into the bound framebuffer, which is `scale` times the world's
    // screen size.
    void draw(engine::World& world, float scale);

private:
    UiRenderer(TextureCache& textures, TextRenderer& text) : m_textures(textures), m_text(text) {}
    void quad(const engine::UiRect& rect, engine::Vec2 uvMin, engine::Vec2 uvMax, GLuint texture,
              const engine::Color& color, const FillParams& fill, float rotation = 0);

    TextureCache& m_textures;
    TextRenderer& m_text;
    GLuint m_program = 0;
    GLuint m_vao = 0;
    GLuint m_vertices = 0;
    struct Uniforms {
        GLint screenSize, texture, color, fillMode, fillAxis, fillReverse, fillAmount, fillCentre, fillStart, fillTurn,
            fillSweep;
    } m_u{};
};

}  // namespace covert::client
