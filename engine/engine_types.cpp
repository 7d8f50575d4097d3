#include "engine/engine_types.h"

#include "engine/reflect/registry.h"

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

void installEngineSystems(World& world) { (void)world; }

void registerEngineCommands(ScriptCommands& commands) { (void)commands; }

} // namespace engine
