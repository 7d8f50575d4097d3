#include "game/characters/waypoint_patrol.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/physics/character_controller.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"

namespace game {

namespace {
constexpr float kArrivalDistance = 0.3f;
}

void WaypointPatrol::start() { character = object().getComponent<engine::CharacterController>(); }

float WaypointPatrol::distanceToLastWaypoint() const {
    if (waypoint.empty()) return 0;
    const engine::SceneObject* last = waypoint.back().get();
    if (!last) return 0;
    return glm::length(last->transform().position() - transform().position());
}

void WaypointPatrol::patrolStep() {
    engine::Transform& self = transform();
    engine::Vec3 here = self.position();
    // A waypoint that is gone counts as reached, so the route goes on.
    const engine::SceneObject* point = waypoint[size_t(currentWaypoint)].get();
    engine::Vec3 target = point ? point->transform().position() : here;
    target.y = here.y;
    const engine::Vec3 offset = target - here;
    // One square root for the arrival, the facing and the move: glm::length,
    // glm::normalize and lookRotation would each work it out again, to the
    // same bits.
    const float distance = std::sqrt(glm::dot(offset, offset));

    if (distance < kArrivalDistance) {
        float now = time().time();
        if (curTime == 0) {
            curTime = now;
            onStop();
        }
        if (now - curTime >= pauseDuration) {
            curTime = 0;
            currentWaypoint += 1;
        }
        return;
    }

    onMove();
    const engine::Vec3 direction = offset * (1.0f / distance);
    float dt = time().deltaTime();
    engine::Quat facing = engine::math::lookRotationUnit(direction);
    self.setRotation(engine::math::slerp(self.rotation(), facing, dt * dampingLook));
    engine::CharacterController* mover = character.get();
    if (!mover) {
        if (!m_reportedNoController) {
            m_reportedNoController = true;
            log().error(object().path() + ": " + type().name + " has no CharacterController to move with");
        }
        return;
    }
    mover->Move(direction * patrolSpeed * dt);
}

}  // namespace game
