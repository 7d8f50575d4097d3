/*
 * Puts out a fire made of two particle systems as particles hit it. Each hit lowers the particle
 * cap of both systems, and the frame update watches those caps, switching off each system when its
 * own cap is used up. Once both are out, a timed routine clears the smoke and, for one tag, the
 * collider. The caps thus serve as the fire's remaining strength, and the flags make each step
 * happen once.
 */
#include "game/missions/stealth/particle_water_collision.h"

#include "engine/components/particle_system.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "game/missions/stealth/main_script.h"

namespace game {

namespace {

// Gives nullptr both for an empty reference and for an object without a particle system, so
// callers need a single check.
engine::ParticleSystem* systemOf(const engine::Ref<engine::SceneObject>& ref) {
    engine::SceneObject* o = ref.get();
    return o ? o->getComponent<engine::ParticleSystem>() : nullptr;
}

}  // namespace

void ParticleWaterCollision::start() {
    engine::SceneObject& self = object();
    // The children are found by position, so their order in the scene matters; index 2 is skipped.
    Fire = self.child(0);
    Flames = self.child(1);
    DarkSmoke = self.child(3);
    LightSmoke = self.child(4);
    if (!systemOf(Fire) || !systemOf(Flames))
        log().error(self.path() + ": ParticleWaterCollision needs particle systems on its children 0 and 1");
    main = MainScript::Instance(world());
}

// One hit costs both systems one particle, so the smaller cap runs out first: with caps of 100 and
// 60, one goes out after 60 hits and the other after 100.
void ParticleWaterCollision::onParticleCollision(engine::SceneObject&) {
    log().info("Collided With Particle System...");
    if (engine::ParticleSystem* fire = systemOf(Fire)) fire->maxParticles -= 1;
    if (engine::ParticleSystem* flames = systemOf(Flames)) flames->maxParticles -= 1;
}

void ParticleWaterCollision::update() {
    engine::ParticleSystem* fire = systemOf(Fire);
    engine::ParticleSystem* flames = systemOf(Flames);
    if (fire) FireParticelCount = fire->maxParticles;
    if (flames) FlameParticleCount = flames->maxParticles;
    // Each goes out once: the counts stay at or below 0 from then on.
    if (fire && FireParticelCount <= 0 && !FireOut) {
        Fire->setActive(false);
        log().info("Fire Out");
        FireOut = true;
    }
    if (flames && FlameParticleCount <= 0 && !FlameOut) {
        Flames->setActive(false);
        log().info("Flame Out");
        FlameOut = true;
    }
    // Both flags stay set from here on, so without ForOnce a new smoke routine would start every
    // frame. If either system is missing, its flag is never set here and the smoke stays.
    if (FireOut && FlameOut && !ForOnce) {
        ForOnce = true;
        startRoutine(SmokeRoutine(), "SmokeRoutine");
    }
}

engine::Routine ParticleWaterCollision::SmokeRoutine() {
    co_await engine::Wait{1.9f};
    co_await engine::Wait{4.0f};
    if (engine::SceneObject* dark = DarkSmoke.get()) dark->setActive(false);
    co_await engine::Wait{5.0f};
    if (engine::SceneObject* light = LightSmoke.get()) light->setActive(false);
    // Runs last, so the box keeps its collision until the light smoke has been cleared.
    if (object().compareTag("FrontFire"))
        if (auto* box = object().getComponent<engine::BoxCollider>()) box->setEnabled(false);
}

void ParticleWaterCollision::reflect(engine::TypeBuilder<ParticleWaterCollision>& t) {
    t.name("ParticleWaterCollision")
        .base<engine::Behaviour>()
        .field("Fire", &ParticleWaterCollision::Fire)
        .field("Flames", &ParticleWaterCollision::Flames)
        .field("DarkSmoke", &ParticleWaterCollision::DarkSmoke)
        .field("LightSmoke", &ParticleWaterCollision::LightSmoke)
        .field("FireParticelCount", &ParticleWaterCollision::FireParticelCount)
        .field("FlameParticleCount", &ParticleWaterCollision::FlameParticleCount)
        .field("FireOut", &ParticleWaterCollision::FireOut)
        .field("FlameOut", &ParticleWaterCollision::FlameOut)
        .field("ForOnce", &ParticleWaterCollision::ForOnce)
        .field("OneTime", &ParticleWaterCollision::OneTime)
        .field("main", &ParticleWaterCollision::main)
        .op("SmokeRoutine", &ParticleWaterCollision::SmokeRoutine);
}

}  // namespace game
