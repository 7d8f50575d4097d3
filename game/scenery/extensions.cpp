/*
 * Writes only the alpha of an image's colour, without clamping the value.
 */
#include "game/scenery/extensions.h"

#include "engine/ui/image.h"

namespace game {

void Extensions::SetTransparency(engine::Image* image, float transparency) {
    if (image) image->color.a = transparency;
}

}  // namespace game
