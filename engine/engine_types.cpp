#include "engine/engine_types.h"

#include "engine/platform/platform.h"
#include "engine/platform/platform_commands.h"
#include "engine/reflect/registry.h"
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

void installEngineSystems(World& world) {
    UiEventSystem::of(world);
    installPlatform(world);
}

void registerEngineCommands(ScriptCommands& commands) { registerPlatformCommands(commands); }

} // namespace engine
