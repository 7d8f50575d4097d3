// The game's entry points for a front end: its types, its start scene, and
// its automation commands.
#pragma once

namespace engine {
class TypeRegistry;
class ScriptCommands;
class World;
}  // namespace engine

namespace game {

// The scene a new run starts in.
inline constexpr const char* kStartScene = "Splash";

// Registers the game's behaviours and class-wide members with a registry.
void registerGameTypes(engine::TypeRegistry& registry);

// Automation commands that speak of the game itself.
void registerGameCommands(engine::ScriptCommands& commands);

// Restores every class-wide value of the game to its start-of-process
// default, so that runs in one process (tests) start alike.
void resetGameStatics();

}  // namespace game
