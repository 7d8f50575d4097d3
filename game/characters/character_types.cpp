/*
 * Adds the character component types to a TypeRegistry supplied by the caller, with one add call
 * for each type and nothing kept here.
 */
#include "game/characters/character_types.h"

#include "engine/reflect/registry.h"
#include "game/characters/animmation_event_handler.h"
#include "game/characters/charachter_walking_sound_control.h"
#include "game/characters/character_movement.h"
#include "game/characters/character_movement_prone.h"
#include "game/characters/character_movement_with_pause.h"
#include "game/characters/music_control.h"
#include "game/characters/player_control.h"
#include "game/characters/smooth_follow.h"
#include "game/characters/smooth_follow1.h"

namespace game {

// A new component type needs both its header among the includes above and its own add line here;
// defining the class and its reflect function does not register it.
void registerCharacterTypes(engine::TypeRegistry& registry) {
    registry.add<CharacterMovement>();
    registry.add<CharacterMovementWithPause>();
    registry.add<CharacterMovementProne>();
    registry.add<AnimmationEventHandler>();
    registry.add<CharachterWalkingSoundControl>();
    registry.add<MusicControl>();
    registry.add<PlayerControl>();
    registry.add<SmoothFollow>();
    registry.add<SmoothFollow1>();
}

}  // namespace game
