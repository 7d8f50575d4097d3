/*
 * Passes its three reflected fields to the transform as one step per update; with the default
 * zeros nothing turns.
 */
#include "game/scenery/fan_rotation.h"

#include "engine/scene/scene_object.h"

namespace game {

void FanRotation::update() { transform().rotate({x, y, z}); }

void FanRotation::reflect(engine::TypeBuilder<FanRotation>& t) {
    t.name("FanRotation")
        .base<engine::Component>()
        .field("x", &FanRotation::x)
        .field("y", &FanRotation::y)
        .field("z", &FanRotation::z);
}

}  // namespace game
