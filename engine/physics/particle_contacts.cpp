// The end-of-frame particle test: each live particle of a colliding particle
// system is traced along the stretch it moved in this frame's update.
#include <vector>

#include "engine/components/particle_system.h"
#include "engine/physics/physics_internal.h"

namespace engine {

void detail::collideParticles(PhysicsWorld::Impl& impl, World& world) {
    const float dt = world.time().deltaTime();
    if (!(dt > 0)) return;
    ComponentRegistryOf<ParticleSystem>& registry = world.registry<ParticleSystem>();
    std::vector<Ref<ParticleSystem>> systems;
    for (size_t i = 0; i < registry.size(); ++i)
        if (ParticleSystem* ps = registry.at(i); ps && ps->collision && !ps->particles.empty())
            systems.emplace_back(ps);
    for (const Ref<ParticleSystem>& ref : systems) {
        // By index and re-read: a hit's callback may emit, clear or switch
        // the system off.
        for (size_t i = 0; ref && ref->isActiveAndEnabled() && i < ref->particles.size(); ++i) {
            ParticleSystem& ps = *ref;
            const Particle p = ps.particles[i];
            // Dead ones wait for removal; newborns have not moved yet (their
            // age is still 0 after the update that made them).
            if (p.age >= p.lifetime || !(p.age > 0) || p.velocity == Vec3(0)) continue;
            const Vec3 from = p.position - p.velocity * dt;
            ColliderEntry* hit = nullptr;
            for (const SweepHit& h : impl.rayAll(from, p.position, kAllLayers, false)) {
                if (h.entry->sceneObject == &ps.object()) continue;
                hit = h.entry;
                break;
            }
            if (!hit) continue;
            ps.killParticle(i);
            SceneObject& emitter = ps.object();
            impl.callComponents(*hit, "onParticleCollision", [&](Component& c) { c.onParticleCollision(emitter); });
        }
    }
}

}  // namespace engine
