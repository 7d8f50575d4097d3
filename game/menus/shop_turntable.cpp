/*
 * Turns its object a little each frame by speed times unscaled frame time: at 40 degrees per
 * second a full circle takes 9 seconds.
 */
#include "game/menus/shop_turntable.h"

#include "engine/scene/scene_object.h"
#include "engine/time/time.h"

namespace game {

void ShopTurntable::update() {
    object().transform().rotate(engine::Vec3(0, DegreesPerSecond * time().unscaledDeltaTime(), 0));
}

void ShopTurntable::reflect(engine::TypeBuilder<ShopTurntable>& t) {
    t.name("ShopTurntable").base<engine::Behaviour>().field("DegreesPerSecond", &ShopTurntable::DegreesPerSecond);
}

}  // namespace game
