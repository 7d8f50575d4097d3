/*
 * Adds a fixed step per update, so 36 updates make one full turn.
 */
#include "game/scenery/rotation.h"

#include "engine/scene/scene_object.h"

namespace game {

void Rotation::update() { transform().rotate({0, 10, 0}); }

void Rotation::reflect(engine::TypeBuilder<Rotation>& t) { t.name("Rotation").base<engine::Component>(); }

}  // namespace game
