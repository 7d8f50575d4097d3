/*
 * Turns a Transform and a pixel inset into a screen rectangle, and registers the picture's fields.
 */
#include "engine/ui/gui_texture.h"

#include "engine/input/input.h"
#include "engine/scene/scene_object.h"

namespace engine {

UiRect GUITexture::screenRect(const Screen& screen) const {
    const Transform& t = transform();
    Vec2 screenSize(float(screen.width()), float(screen.height()));
    Vec3 p = t.position();
    Vec3 s = t.localScale();
    Vec2 size = Vec2(s.x, s.y) * screenSize;
    // On an 800x600 screen, position (0.5, 0.5), zero scale and inset (-16, -16, 32, 32) give min
    // (384, 284) and size 32x32.
    Vec2 min = Vec2(p.x, p.y) * screenSize - size * 0.5f + Vec2(pixelInset.x, pixelInset.y);
    return {min.x, min.y, size.x + pixelInset.z, size.y + pixelInset.w};
}

void GUITexture::reflect(TypeBuilder<GUITexture>& t) {
    t.name("GUITexture")
        .base<Component>()
        .field("sprite", &GUITexture::sprite)
        .field("color", &GUITexture::color)
        .field("pixelInset", &GUITexture::pixelInset);
}

}  // namespace engine
