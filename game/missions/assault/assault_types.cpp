/*
 * Registers the assault behaviours with the type registry and resets the one static they pass
 * between scenes.
 */
#include "game/missions/assault/assault_types.h"

#include "engine/reflect/registry.h"
#include "game/missions/assault/assault_mission_link.h"
#include "game/missions/assault/game_controller.h"

namespace game {

void registerAssaultTypes(engine::TypeRegistry& registry) {
    registry.add<GameController>();
    // A static belongs to no instance, so it is registered apart from the fields in
    // GameController::reflect.
    registry.addStatic("GameController", "MenuLevelId", &GameController::MenuLevelId);
    registry.add<AssaultMissionLink>();
}

void resetAssaultStatics() { GameController::MenuLevelId = 0; }

}  // namespace game
