/*
 * Builds up a downward speed in fixed steps, pushes the controller down by it, and clears it on
 * landing.
 */
#include "game/kit/character_motor.h"

#include "engine/physics/character_controller.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"

namespace game {

// A motor switched back on in mid-air falls from rest, not at its earlier speed.
void CharacterMotor::onEnable() { fallSpeed = 0; }

void CharacterMotor::fixedUpdate() {
    auto* controller = object().getComponent<engine::CharacterController>();
    if (!controller) return;
    float dt = time().fixedDeltaTime();
    // With gravity 20 and a step of 0.02 s, the first step gives speed 0.4 and a drop of 0.008.
    fallSpeed += gravity * dt;
    controller->Move({0, -fallSpeed * dt, 0});
    // Without this the speed would grow while standing, and stepping off an edge would begin at
    // full plunge.
    if (controller->isGrounded()) fallSpeed = 0;
}

void CharacterMotor::reflect(engine::TypeBuilder<CharacterMotor>& t) {
    t.name("CharacterMotor")
        .base<engine::Component>()
        .field("gravity", &CharacterMotor::gravity)
        .field("fallSpeed", &CharacterMotor::fallSpeed);
}

}  // namespace game
