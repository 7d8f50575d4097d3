#include "game/kit/player_movement.h"

#include "engine/physics/character_controller.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "game/state/static_variables.h"

namespace game {

namespace {
constexpr float kWalkingSpeed = 0.5f;  // units per second
}

void PlayerMovement::update() {
    engine::CharacterController* controller = object().getComponent<engine::CharacterController>();
    if (!controller) return;
    if (const engine::Rigidbody* body = object().getComponent<engine::Rigidbody>(); body && body->isKinematic) {
        StaticVariables::walking = false;
        return;
    }
    engine::Vec3 walk{0};
    if (StaticVariables::CanControl) {
        const engine::Input& input = world().input();
        engine::Vec3 forward = transform().forward();
        engine::Vec3 right = transform().right();
        forward.y = right.y = 0;
        walk = (engine::math::normalizeSafe(right) * input.axis("Horizontal") +
                engine::math::normalizeSafe(forward) * input.axis("Vertical")) *
               speed;
    }
    controller->SimpleMove(walk);
    // Footsteps sound while the body covers ground, not while it pushes
    // against a wall.
    engine::Vec3 moved = controller->velocity();
    moved.y = 0;
    StaticVariables::walking = glm::length(moved) > kWalkingSpeed;
}

void PlayerMovement::reflect(engine::TypeBuilder<PlayerMovement>& t) {
    t.name("PlayerMovement").base<engine::Component>().field("speed", &PlayerMovement::speed);
}

}  // namespace game
