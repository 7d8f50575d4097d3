#include "engine/engine_types.h"

#include "engine/reflect/registry.h"

namespace engine {

void registerPlatformTypes(TypeRegistry& registry) { (void)registry; }

} // namespace engine
