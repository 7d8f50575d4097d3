#include "engine/engine_types.h"

#include "engine/reflect/registry.h"

namespace engine {

void registerPhysicsTypes(TypeRegistry& registry) { (void)registry; }

} // namespace engine
