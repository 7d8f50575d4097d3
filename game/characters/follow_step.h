// The follow step both follow cameras share: trail `target` from behind and
// above, easing the heading (the shorter way round) and the height towards
// the target's by rotationDamping and heightDamping × dt (each factor
// clamped to 0..1), keep `distance` behind along the eased heading, and look
// at the target.
#pragma once

namespace engine {
class Transform;
}

namespace game {

struct FollowSettings {
    float distance = 10;
    float height = 5;
    float rotationDamping = 0;
    float heightDamping = 0;
};

void followStep(engine::Transform& camera, const engine::Transform& target, const FollowSettings& settings, float dt);

}  // namespace game
