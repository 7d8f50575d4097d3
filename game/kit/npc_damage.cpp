/*
 * Takes damage for a character and carries out its death. ApplyDamageAt records the hit and scales
 * head shots, then hands over to ApplyDamage, which lowers the points and calls die at zero. die
 * sets the dead flag, stops the other behaviours, starts the death animation, raises onDie and
 * last starts Fall, a routine that tips the model over across several frames. The dead flag guards
 * both ways in, so a death runs once.
 */
#include "game/kit/npc_damage.h"

#include <algorithm>

#include "engine/components/animation.h"
#include "engine/components/animator.h"
#include "engine/physics/character_controller.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "game/characters/waypoint_patrol.h"
#include "game/kit/civilian_flee.h"
#include "game/kit/guard_combat.h"

namespace game {

// A maximum already set, by a scene for example, is kept; otherwise the starting points become the
// maximum.
void NpcDamage::awake() {
    if (maxHitPoints <= 0) maxHitPoints = hitPoints;
}

bool NpcDamage::isHead(const engine::Vec3& point) const { return point.y - transform().position().y >= headHeight; }

void NpcDamage::ApplyDamageAt(float amount, const engine::Vec3& point, const engine::Vec3& from) {
    // Tested here as well as in ApplyDamage, so that hits on a corpse change neither the counters
    // nor lastAttacker.
    if (dead || amount <= 0) return;
    lastAttacker = from;
    ++hits;
    if (isHead(point)) {
        ++headShots;
        // With the default multiplier of 2, a head hit of 30 takes 60 points.
        amount *= headMultiplier;
    }
    ApplyDamage(amount);
}

void NpcDamage::ApplyDamage(float amount) {
    if (dead || amount <= 0) return;
    hitPoints = std::max(0.0f, hitPoints - amount);
    if (hitPoints <= 0) die();
}

void NpcDamage::die() {
    // Set before anything else, so damage dealt from within onDie is ignored and cannot start a
    // second death.
    dead = true;
    if (engine::SceneObject* first = object().child(0)) first->setTag("Untagged");
    // Whatever walked or fought stops before the scene hears of the death,
    // so nothing it binds sees the character still on its route.
    for (WaypointPatrol* walk : object().getComponents<WaypointPatrol>()) walk->setEnabled(false);
    if (auto* fight = object().getComponent<GuardCombat>()) fight->setEnabled(false);
    if (auto* flee = object().getComponent<CivilianFlee>()) flee->setEnabled(false);
    if (auto* animator = object().getComponent<engine::Animator>()) {
        animator->SetBool("IsDead", true);
        if (animator->hasState("Death")) animator->Play("Death");
    }
    if (auto* clips = object().getComponent<engine::Animation>()) {
        if (clips->findClip("Death"))
            clips->Play("Death");
        else
            clips->Stop();
    }
    onDie.invoke();
    // Tested after onDie, whose handlers may have switched the object off.
    if (fallBody && object().activeInHierarchy()) startRoutine(Fall(), "Fall");
}

engine::Routine NpcDamage::Fall() {
    engine::SceneObject* model = object().findChild("Model");
    if (!model) co_return;
    // The capsule no longer stands in the way of shots and walkers.
    if (auto* capsule = object().getComponent<engine::CharacterController>()) capsule->setEnabled(false);
    const engine::Vec3 start = model->transform().localPosition();
    const engine::Quat upright = model->transform().localRotation();
    // Backwards onto the floor, the capsule's half width above it.
    const engine::Vec3 lying{start.x, std::min(start.y, 0.35f), start.z - 0.9f};
    // The tilt multiplies from the left, so the model tips about its parent's x axis, whatever its
    // own rotation was.
    const engine::Quat down = engine::math::fromEuler({-90, 0, 0}) * upright;
    // With a fallTime of 0 the loop is skipped and the model lies down at once.
    for (float t = 0; t < fallTime; t += world().time().deltaTime()) {
        const float k = fallTime > 0 ? std::clamp(t / fallTime, 0.0f, 1.0f) : 1.0f;
        // Slow at the start, fast as it hits the floor.
        const float f = k * k;
        // Halfway through the time, k is 0.5 and f 0.25, so only a quarter of the fall is done.
        model->transform().setLocalPosition(glm::mix(start, lying, f));
        model->transform().setLocalRotation(glm::slerp(upright, down, f));
        co_await engine::NextFrame{};
    }
    // The last pass of the loop runs with t still below fallTime, so the exact end pose is set
    // here before `fallen` tells others the body is down.
    model->transform().setLocalPosition(lying);
    model->transform().setLocalRotation(down);
    fallen = true;
}

void NpcDamage::reflect(engine::TypeBuilder<NpcDamage>& t) {
    t.name("NpcDamage")
        .base<engine::Behaviour>()
        .field("hitPoints", &NpcDamage::hitPoints)
        .field("headHeight", &NpcDamage::headHeight)
        .field("headMultiplier", &NpcDamage::headMultiplier)
        .field("fallBody", &NpcDamage::fallBody)
        .field("fallTime", &NpcDamage::fallTime)
        .field("onDie", &NpcDamage::onDie)
        .field("dead", &NpcDamage::dead)
        .field("hits", &NpcDamage::hits)
        .field("headShots", &NpcDamage::headShots)
        .field("fallen", &NpcDamage::fallen)
        .field("maxHitPoints", &NpcDamage::maxHitPoints)
        .op("ApplyDamage", &NpcDamage::ApplyDamage);
}

}  // namespace game
