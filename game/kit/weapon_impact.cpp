/*
 * Carries a ray hit through to its effects: resolveShot hands the damage to components above the
 * struck object, lets reactToShot answer by tag, then places an impact mark made from a template.
 * Counting runs apart from that path: countTargetHit raises a counter shared through
 * StaticVariables and may set LevelComplete, and WeaponImpact exposes it to the scene.
 * ImpactEffect removes its own object once its time is up.
 */
#include "game/kit/weapon_impact.h"

#include <string>

#include "engine/components/animation.h"
#include "engine/components/animator.h"
#include "engine/components/particle_system.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "game/kit/explosive_object.h"
#include "game/kit/kit_log.h"
#include "game/kit/npc_damage.h"
#include "game/kit/shot_target.h"
#include "game/state/static_variables.h"

namespace game {

using SV = StaticVariables;

void reactToShot(engine::SceneObject& hit, engine::Log& log) {
    const int level = SV::levelId;
    // Asked before the reaction, which may untag the target.
    ShotTarget* scored = nullptr;
    if (hit.compareTag("Bottle") || hit.compareTag("CenterPoint") || hit.compareTag("Can") ||
        hit.compareTag("SignTarget"))
        scored = hit.getComponent<ShotTarget>();
    if (hit.compareTag("Bottle")) {
        hit.setActive(false);
    } else if (hit.compareTag("CenterPoint")) {
        log.info("Center Hit");
        if (level >= 6 && level <= 8) {
            hit.setTag("Untagged");
            hit.setActive(false);
        }
    } else if (hit.compareTag("Can")) {
        log.info("Hitted");
        hit.setTag("Untagged");
        if (level == 8) hit.setActive(false);
    } else if (hit.compareTag("SignTarget")) {
        auto* animator = hit.getComponent<engine::Animator>();
        if (animator) animator->SetBool("IsBulletHit", true);
        // The controller holds the state; the fall itself is a clip.
        auto* clips = hit.getComponent<engine::Animation>();
        // A clip set without "Fall" is passed over silently; the log below is only for a sign with
        // neither component.
        if (clips && clips->findClip("Fall")) clips->Play("Fall");
        if (!animator && !clips) logOnce(log, hit.path() + ": a sign target without an Animator cannot fall");
    }
    // Comes after the reaction, so the target may already be untagged or switched off when it is
    // told of the hit.
    if (scored) scored->Hit();
}

void countTargetHit(engine::Log& log) {
    SV::HitTargetCounter += 1;
    log.info("Bullet Hit" + std::to_string(SV::HitTargetCounter));
    log.info("Total Target" + std::to_string(SV::TotalTarget));
    // The test is for equality: with a total of 5 the fifth hit completes the level, while a sixth
    // makes the counter 6 and no longer matches. If the mission has failed by the fifth hit, later
    // hits do not complete it either.
    if (SV::HitTargetCounter == SV::TotalTarget && !SV::LevelFailed) {
        SV::LevelComplete = true;
        log.info("LevelComplete");
    }
}

void resolveShot(engine::World& world, const engine::RaycastHit& hit, float damage, const engine::Vec3& direction) {
    engine::SceneObject* o = hit.object();
    if (!o) return;
    // Steps back along the ray to where the shot began: a hit at (0, 1, 10) after 10 units along
    // (0, 0, 1) gives (0, 1, 0). This needs direction to have unit length.
    const engine::Vec3 from = hit.point - direction * hit.distance;
    NpcDamage* character = o->getComponentInParent<NpcDamage>();
    if (character) character->ApplyDamageAt(damage, hit.point, from);
    if (ExplosiveObject* explosive = o->getComponentInParent<ExplosiveObject>()) explosive->ApplyShot(damage);
    reactToShot(*o, world.log());

    const char* mark = character ? "BloodImpact" : "BulletImpact";
    engine::TemplateResult made = world.instantiateTemplate(mark);
    if (!made) {
        logOnce(world.log(), std::string("no impact mark: ") + made.error);
        // The damage and the target reaction are already done here, so a missing template costs
        // only the mark.
        return;
    }
    engine::Vec3 normal = engine::math::normalizeSafe(hit.normal);
    // A unit normal passes this test; one of almost no length is replaced by the reverse of the
    // travel direction, so the mark still faces back along the shot.
    if (glm::length(normal) < 0.5f) normal = -direction;
    // Just off the surface so the mark is not buried in it.
    made.object->transform().setPosition(hit.point + normal * 0.01f);
    // An up vector parallel to the facing direction would leave the roll undefined, so on floors
    // and ceilings, where the normal's y is beyond 0.9 either way, z serves as up.
    made.object->transform().lookAt(hit.point + normal * 2.0f,
                                    std::abs(normal.y) > 0.9f ? engine::Vec3(0, 0, 1) : engine::Vec3(0, 1, 0));
    // A mark on a character goes with it as it walks or falls.
    if (character) made.object->setParent(&character->object(), true);
}

void ImpactEffect::start() {
    // An absolute deadline in game time: a start at 10.5 with a lifetime of 4 ends at 14.5.
    // Changing lifetime after this has no effect.
    m_until = world().time().timePrecise() + lifetime;
    if (auto* particles = object().getComponentInChildren<engine::ParticleSystem>()) particles->Emit(burst);
}

void ImpactEffect::update() {
    if (world().time().timePrecise() >= m_until) world().destroy(object());
}

void ImpactEffect::reflect(engine::TypeBuilder<ImpactEffect>& t) {
    t.name("ImpactEffect")
        .base<engine::Component>()
        .field("lifetime", &ImpactEffect::lifetime)
        .field("burst", &ImpactEffect::burst);
}

void WeaponImpact::LevelCompleteCheck() { countTargetHit(log()); }

void WeaponImpact::reflect(engine::TypeBuilder<WeaponImpact>& t) {
    t.name("WeaponImpact").base<engine::Component>().op("LevelCompleteCheck", &WeaponImpact::LevelCompleteCheck);
}

}  // namespace game
