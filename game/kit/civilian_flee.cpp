/*
 * Lets a shot interrupt the patrol on the same object for a while. HearShot notes the place and
 * the end time and switches the patrols off; update then steers away each frame until that time
 * and switches them on again. The fleeing flag ties the two together.
 */
#include "game/kit/civilian_flee.h"

#include <cmath>

#include "engine/components/animator.h"
#include "engine/physics/character_controller.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "game/characters/waypoint_patrol.h"

namespace game {

void CivilianFlee::HearShot(const engine::Vec3& where) {
    // A disabled component must not stop the patrol, because its update would not be there to
    // restart it.
    if (!enabled()) return;
    m_from = where;
    m_until = world().time().timePrecise() + fleeTime;
    // A further shot only moves the source and the deadline: with fleeTime 5, shots at 10 s and 12
    // s keep it running until 17 s.
    if (fleeing) return;
    fleeing = true;
    for (WaypointPatrol* walk : object().getComponents<WaypointPatrol>()) walk->setEnabled(false);
    if (auto* animator = object().getComponent<engine::Animator>()) animator->SetBool("IsRunning", true);
}

void CivilianFlee::update() {
    if (!fleeing) return;
    if (world().time().timePrecise() >= m_until) {
        fleeing = false;
        for (WaypointPatrol* walk : object().getComponents<WaypointPatrol>()) walk->setEnabled(true);
        if (auto* animator = object().getComponent<engine::Animator>()) animator->SetBool("IsRunning", false);
        return;
    }
    engine::Vec3 away = transform().position() - m_from;
    away.y = 0;
    // Right on top of the sound there is no direction to take, so it turns round and runs back.
    if (glm::length(away) < 1e-3f) away = -transform().forward();
    away = engine::math::normalizeSafe(away);
    // The yaw is 0 along +z, so running towards +x gives atan2(1, 0), or 90 degrees.
    transform().setEulerAngles({0, glm::degrees(std::atan2(away.x, away.z)), 0});
    const engine::Vec3 step = away * fleeSpeed * world().time().deltaTime();
    if (auto* controller = object().getComponent<engine::CharacterController>(); controller && controller->enabled())
        controller->Move(step);
    else
        transform().translate(step);
}

void CivilianFlee::reflect(engine::TypeBuilder<CivilianFlee>& t) {
    t.name("CivilianFlee")
        .base<engine::Component>()
        .field("fleeSpeed", &CivilianFlee::fleeSpeed)
        .field("fleeTime", &CivilianFlee::fleeTime)
        .field("fleeing", &CivilianFlee::fleeing);
}

}  // namespace game
