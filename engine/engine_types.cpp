#include "engine/engine_types.h"

#include "engine/physics/physics_commands.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/platform.h"
#include "engine/platform/platform_commands.h"
#include "engine/reflect/registry.h"
#include "engine/ui/ui_commands.h"
#include "engine/ui/ui_event_system.h"

namespace engine {

// Each subsystem registers its own component types; see the register
// functions declared in engine/engine_types.h.
void registerEngineTypes(TypeRegistry& registry) {
    registry.add<Component>();
    registry.add<Behaviour>();
    registerUiTypes(registry);
    registerComponentTypes(registry);
    registerPhysicsTypes(registry);
    registerPlatformTypes(registry);
}

// Systems are added up front, in a fixed order: a system added while the
// world runs its systems' hooks would change the list under them.
void installEngineSystems(World& world) {
    PhysicsWorld::of(world);
    UiEventSystem::of(world);
    installPlatform(world);
}

void registerEngineCommands(ScriptCommands& commands) {
    registerPhysicsCommands(commands);
    registerPlatformCommands(commands);
    registerUiCommands(commands);
}

}  // namespace engine
