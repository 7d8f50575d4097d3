#include "engine/engine_types.h"

#include "engine/reflect/registry.h"

namespace engine {

void registerComponentTypes(TypeRegistry& registry) { (void)registry; }

} // namespace engine
