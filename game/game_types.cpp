#include "game/game_types.h"

#include "engine/automation/script_runner.h"
#include "engine/reflect/registry.h"

namespace game {

void registerGameTypes(engine::TypeRegistry& registry) { (void)registry; }

void registerGameCommands(engine::ScriptCommands& commands) { (void)commands; }

void resetGameStatics() {}

} // namespace game
