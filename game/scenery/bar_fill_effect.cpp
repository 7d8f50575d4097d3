/*
 * Looks up the image on its own object each frame and refills it; an object without an image is
 * left alone.
 */
#include "game/scenery/bar_fill_effect.h"

#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"

namespace game {

void BarFillEffect::update() {
    if (auto* bar = object().getComponent<engine::Image>()) bar->setFillAmount(1);
}

void BarFillEffect::reflect(engine::TypeBuilder<BarFillEffect>& t) {
    t.name("BarFillEffect").base<engine::Component>().field("FillSpeed", &BarFillEffect::FillSpeed);
}

}  // namespace game
