/*
 * Turns its object about the local x axis by a whole number of degrees per update.
 */
#include "game/scenery/wheel_rotation_traffic_car.h"

#include "engine/scene/scene_object.h"

namespace game {

// The cast is needed because brace initialisation rejects an implicit int to float conversion.
void WheelRotationTrafficCar::update() { transform().rotate({float(RotationSpeed), 0, 0}); }

void WheelRotationTrafficCar::reflect(engine::TypeBuilder<WheelRotationTrafficCar>& t) {
    t.name("WheelRotationTrafficCar")
        .base<engine::Component>()
        .field("RotationSpeed", &WheelRotationTrafficCar::RotationSpeed);
}

}  // namespace game
