/*
 * Registers AdOverlay with the type registry handed in by the caller.
 */
#include "engine/engine_types.h"

#include "engine/platform/ads_sdk.h"
#include "engine/reflect/registry.h"

namespace engine {

void registerPlatformTypes(TypeRegistry& registry) { registry.add<AdOverlay>(); }

}  // namespace engine
