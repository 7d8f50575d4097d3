#include "game/game_types.h"

#include "engine/reflect/registry.h"

namespace game {

void registerGameTypes(engine::TypeRegistry& registry) { (void)registry; }

} // namespace game
