// Registers every component type of the runtime with a registry. Front ends
// call registerEngineTypes first, then the game's own registration.
#pragma once

namespace engine {

class TypeRegistry;

void registerEngineTypes(TypeRegistry& registry);

// One per subsystem, each defined in its own folder.
void registerUiTypes(TypeRegistry& registry);         // engine/ui
void registerComponentTypes(TypeRegistry& registry);  // engine/components
void registerPhysicsTypes(TypeRegistry& registry);    // engine/physics
void registerPlatformTypes(TypeRegistry& registry);   // engine/platform

} // namespace engine
