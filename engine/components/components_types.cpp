/*
 * Registers the engine's animation, audio, particle, camera, mesh and light components with the
 * registry it is handed, one add call per class.
 */
#include "engine/engine_types.h"

#include "engine/components/animation.h"
#include "engine/components/animator.h"
#include "engine/components/audio_listener.h"
#include "engine/components/audio_source.h"
#include "engine/components/camera.h"
#include "engine/components/light.h"
#include "engine/components/mesh_renderer.h"
#include "engine/components/particle_system.h"
#include "engine/reflect/registry.h"

namespace engine {

void registerComponentTypes(TypeRegistry& registry) {
    registry.add<Animator>();
    registry.add<Animation>();
    registry.add<AudioSource>();
    registry.add<AudioListener>();
    registry.add<ParticleSystem>();
    registry.add<Camera>();
    registry.add<MeshRenderer>();
    // MeshRenderer is added just before this class, which names it as its base.
    registry.add<SkinnedMeshRenderer>();
    registry.add<Light>();
}

}  // namespace engine
