/*
 * Adds the physics component types to the given registry, with Collider ahead of the collider
 * types that name it as their base, and Rigidbody last.
 */
#include "engine/engine_types.h"

#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/registry.h"

namespace engine {

void registerPhysicsTypes(TypeRegistry& registry) {
    registry.add<Collider>();
    registry.add<BoxCollider>();
    registry.add<SphereCollider>();
    registry.add<CapsuleCollider>();
    registry.add<MeshCollider>();
    registry.add<CharacterController>();
    registry.add<Rigidbody>();
}

}  // namespace engine
