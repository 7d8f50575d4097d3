/*
 * Adds the trigger, hazard and probe components of the stealth levels to the type registry.
 */
#include "game/missions/stealth/stealth_trigger_types.h"

#include "engine/reflect/registry.h"
#include "game/missions/stealth/fps_player_trigger.h"
#include "game/missions/stealth/opponent_trigger.h"
#include "game/missions/stealth/particle_water_collision.h"
#include "game/missions/stealth/player_trigger.h"
#include "game/missions/stealth/raycast.h"

namespace game {

void registerStealthTriggerTypes(engine::TypeRegistry& registry) {
    registry.add<FPSPlayerTrigger>();
    registry.add<PlayerTrigger>();
    registry.add<OpponentTrigger>();
    registry.add<ParticleWaterCollision>();
    // This is the component class game::raycast, not the engine::physics::raycast function that
    // its update calls.
    registry.add<raycast>();
}

}  // namespace game
