/*
 * Simulates a stream of particles held in one vector, oldest first. Births append at the back,
 * whether they come from the emission rate during update or from a direct burst, and trimming
 * takes from the front. A particle dies by its age reaching its lifetime, and only the update step
 * removes it for that. The public count is refreshed after each change to the vector's size.
 */
#include "engine/components/particle_system.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"

namespace engine {

void ParticleSystem::reflect(TypeBuilder<ParticleSystem>& t) {
    t.name("ParticleSystem")
        .base<Component>()
        .field("maxParticles", &ParticleSystem::maxParticles)
        .field("startSpeed", &ParticleSystem::startSpeed)
        .field("startLifetime", &ParticleSystem::startLifetime)
        .field("startSize", &ParticleSystem::startSize)
        .field("startColor", &ParticleSystem::startColor)
        .field("blendMode", &ParticleSystem::blendMode)
        .field("emissionRate", &ParticleSystem::emissionRate)
        .field("spreadAngle", &ParticleSystem::spreadAngle)
        .field("gravityModifier", &ParticleSystem::gravityModifier)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("collision", &ParticleSystem::collision)
        .field("isPlaying", &ParticleSystem::isPlaying)
        .field("emitting", &ParticleSystem::emitting)
        .field("particleCount", &ParticleSystem::particleCount)
        .field("particles", &ParticleSystem::particles)
        .op("Play", &ParticleSystem::Play)
        .op("Stop", &ParticleSystem::Stop)
        .op("Clear", &ParticleSystem::Clear)
        .op("Emit", &ParticleSystem::Emit);
}

void ParticleSystem::Play() {
    isPlaying = true;
    emitting = true;
}

void ParticleSystem::Stop() {
    isPlaying = false;
    emitting = false;
    // Drops the owed fraction, so a later Play starts counting from nothing.
    m_emitDebt = 0;
}

void ParticleSystem::Clear() {
    Stop();
    particles.clear();
    particleCount = 0;
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count && int(particles.size()) < maxParticles; ++i) emitOne();
    particleCount = int(particles.size());
}

void ParticleSystem::killParticle(size_t index) {
    // Only the age is raised; the vector keeps its size, so other indices stay valid while a
    // caller goes through the hits. The next update erases it. An index out of range is ignored.
    if (index < particles.size()) particles[index].age = std::max(particles[index].age, particles[index].lifetime);
}

void ParticleSystem::onEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::emitOne() {
    const Transform& t = transform();
    Vec3 direction = math::kForward;
    if (spreadAngle > 0) {
        // Uniform over the cone's cap: cos(theta) uniform between cos(spread) and 1.
        Random& random = world().random();
        // A spread of 180 degrees or more gives cosMax = -1, which covers the whole sphere.
        const float cosMax = std::cos(glm::radians(std::min(spreadAngle, 180.0f)));
        const float cosTheta = random.range(cosMax, 1.0f);
        // Rounding could otherwise take the square root of a negative number.
        const float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
        const float phi = random.range(0.0f, glm::two_pi<float>());
        direction = {sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta};
    }
    Particle& p = particles.emplace_back();
    p.position = t.position();
    // The cone is built round the local z axis; the object's rotation then turns it to the
    // object's forward direction.
    p.velocity = t.rotation() * direction * startSpeed;
    p.lifetime = startLifetime;
}

void ParticleSystem::trimToMax() {
    const size_t cap = size_t(std::max(maxParticles, 0));
    if (particles.size() > cap) particles.erase(particles.begin(), particles.end() - cap);
}

void ParticleSystem::update() {
    const float dt = time().deltaTime();
    for (Particle& p : particles) p.age += dt;
    std::erase_if(particles, [](const Particle& p) { return p.age >= p.lifetime; });
    const Vec3 fall = Vec3(0, -kGravity * gravityModifier, 0) * dt;
    for (Particle& p : particles) {
        // Velocity changes before position, so this frame's fall already counts in this frame's
        // move.
        p.velocity += fall;
        p.position += p.velocity * dt;
    }
    if (emitting && emissionRate > 0) {
        m_emitDebt += double(emissionRate) * dt;
        // Whole particles are born now and the fraction is carried: at rate 10 and dt 0.25 the
        // debt is 2.5, so 2 are born and 0.5 stays; the next frame reaches 3 and 3 are born. The
        // small addition keeps a sum just under a whole number from losing a birth to rounding.
        const int due = int(std::floor(m_emitDebt + 1e-9));
        m_emitDebt = std::max(0.0, m_emitDebt - due);
        // Births past the cap are dropped, not queued: a full system does not
        // burst when room frees up.
        for (int i = 0; i < due && int(particles.size()) < maxParticles; ++i) emitOne();
    }
    trimToMax();
    particleCount = int(particles.size());
}

}  // namespace engine
