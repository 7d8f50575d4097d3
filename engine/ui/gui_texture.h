// GUITexture: a legacy screen-space picture (a crosshair, a HUD overlay),
// placed by its Transform rather than by a canvas. Its screen rect:
//   centre = position.xy * screen size        (position 0..1 across the screen)
//   size   = localScale.xy * screen size      (usually 0: size from the inset)
//   rect   = centre - size / 2, widened by pixelInset (x, y move the lower-left
//            corner, width and height add to the size), in pixels.
// Pictures are drawn under every canvas, in order of position.z (higher on
// top), then tree order. They take no pointer input.
#pragma once

#include "engine/scene/component.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class Screen;

class GUITexture : public Component {
public:
    Sprite sprite;
    Color color{1, 1, 1, 1};
    Vec4 pixelInset{0, 0, 0, 0};  // x, y, width, height

    UiRect screenRect(const Screen& screen) const;

    static void reflect(TypeBuilder<GUITexture>& t);
};

}  // namespace engine
