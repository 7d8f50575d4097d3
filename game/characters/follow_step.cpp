/*
 * Computes one frame of a trailing camera from the target's pose, then writes the camera's
 * position and aim.
 */
#include "game/characters/follow_step.h"

#include "engine/core/math.h"
#include "engine/scene/scene_object.h"

namespace game {

void followStep(engine::Transform& camera, const engine::Transform& target, const FollowSettings& s, float dt) {
    namespace m = engine::math;
    float wantedHeading = target.eulerAngles().y;
    float wantedHeight = target.position().y + s.height;
    // With damping 2 and dt 0.25 the factor is 0.5, so a heading of 350 easing towards 10 reaches
    // 360.
    float heading = m::lerpAngle(camera.eulerAngles().y, wantedHeading, m::clamp01(s.rotationDamping * dt));
    float height = m::lerp(camera.position().y, wantedHeight, m::clamp01(s.heightDamping * dt));
    engine::Vec3 position = target.position() - m::fromEuler({0, heading, 0}) * m::kForward * s.distance;
    position.y = height;
    camera.setPosition(position);
    // Aimed last, because the direction depends on the new position.
    camera.lookAt(target.position());
}

}  // namespace game
