/*
 * Turns its object by (x, y, z) each update while the shared IsTireRotate flag is set; clearing
 * the flag stops all such objects together.
 */
#include "game/scenery/tire_rotation.h"

#include "engine/scene/scene_object.h"
#include "game/state/static_variables.h"

namespace game {

void TireRotation::update() {
    if (StaticVariables::IsTireRotate) transform().rotate({x, y, z});
}

void TireRotation::reflect(engine::TypeBuilder<TireRotation>& t) {
    t.name("TireRotation")
        .base<engine::Component>()
        .field("x", &TireRotation::x)
        .field("y", &TireRotation::y)
        .field("z", &TireRotation::z);
}

}  // namespace game
