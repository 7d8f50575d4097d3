/*
 * Pushes the configured alpha to the backdrop's image every frame through
 * Extensions::SetTransparency.
 */
#include "game/scenery/opacity_change.h"

#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "game/scenery/extensions.h"

namespace game {

void OpacityChange::update() {
    engine::SceneObject* backdrop = bg.get();
    // An empty bg and a backdrop without an image both end as null, which SetTransparency ignores.
    Extensions::SetTransparency(backdrop ? backdrop->getComponent<engine::Image>() : nullptr, TransperancyRate);
}

void OpacityChange::reflect(engine::TypeBuilder<OpacityChange>& t) {
    t.name("OpacityChange")
        .base<engine::Component>()
        .field("TransperancyRate", &OpacityChange::TransperancyRate)
        .field("bg", &OpacityChange::bg);
}

}  // namespace game
