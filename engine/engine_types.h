// Registers every component type of the runtime with a registry. Front ends
// call registerEngineTypes first, then the game's own registration.
#pragma once

namespace engine {

class TypeRegistry;
class ScriptCommands;
class World;

void registerEngineTypes(TypeRegistry& registry);

// One per subsystem, each defined in its own folder.
void registerUiTypes(TypeRegistry& registry);         // engine/ui
void registerComponentTypes(TypeRegistry& registry);  // engine/components
void registerPhysicsTypes(TypeRegistry& registry);    // engine/physics
void registerPlatformTypes(TypeRegistry& registry);   // engine/platform

// Adds the runtime's systems (collision world, UI events, web transfers, ...)
// and default services to a new world.
void installEngineSystems(World& world);

// The automation commands of the runtime's subsystems (the core commands are
// registerCoreCommands in engine/automation/script_runner.h).
void registerEngineCommands(ScriptCommands& commands);

}  // namespace engine
