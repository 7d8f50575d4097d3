/*
 * Asks the application to quit when CloseDemo, registered as an operation by name, is called.
 */
#include "game/menus/closedemo.h"

#include "engine/scene/world.h"

namespace game {

void closedemo::CloseDemo() { world().application().quit(); }

void closedemo::reflect(engine::TypeBuilder<closedemo>& t) {
    t.name("closedemo").base<engine::Behaviour>().op("CloseDemo", &closedemo::CloseDemo);
}

}  // namespace game
