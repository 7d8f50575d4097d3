/*
 * Offers one reflected operation that has the world destroy the component's object, rather than
 * merely deactivating it.
 */
#include "game/scenery/turn_object_off.h"

#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"

namespace game {

void TurnObjectOff::DestoryObj() { world().destroy(object()); }

void TurnObjectOff::reflect(engine::TypeBuilder<TurnObjectOff>& t) {
    t.name("TurnObjectOff").base<engine::Component>().op("DestoryObj", &TurnObjectOff::DestoryObj);
}

}  // namespace game
