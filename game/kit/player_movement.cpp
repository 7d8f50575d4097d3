/*
 * Turns the input axes and buttons into movement of the character controller. Each update works
 * out a flat walk velocity, then moves either by the jump's own vertical speed or by SimpleMove,
 * and from the velocity that results decides whether the player is walking. That shared flag and
 * the crouch and sprint states then choose the body's animation. SetCrouch can also be called from
 * outside, and it keeps the capsule, the eye height and FirstPersonPlayer's copy of the crouch
 * state in step.
 */
#include "game/kit/player_movement.h"

#include "engine/components/animator.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "game/kit/camera_control.h"
#include "game/kit/first_person_player.h"
#include "game/state/static_variables.h"

namespace game {

namespace {
constexpr float kWalkingSpeed = 0.5f;  // units per second
}

void PlayerMovement::SetCrouch(bool on) {
    engine::CharacterController* controller = object().getComponent<engine::CharacterController>();
    // Calling it with the state already held changes nothing.
    if (!controller || on == crouching) return;
    // The standing sizes are taken once, at the first change, before anything is lowered; reading
    // them later could pick up the crouched values.
    if (m_standHeight <= 0) m_standHeight = controller->height();
    CameraControl* eye = cameraControl.get();
    if (eye && m_standEye <= 0) m_standEye = eye->firstPersonOffset.y;
    crouching = on;
    const float height = on ? crouchHeight : m_standHeight;
    controller->setHeight(height);
    // A centre at half the height keeps the capsule's bottom at the object's origin, so the feet
    // stay put as the height changes.
    controller->setCenter({controller->center().x, height / 2, controller->center().z});
    // The eye drops by as much as the capsule: from a standing height of 1.8 to a crouch of 1.1 it
    // comes down 0.7.
    if (eye) eye->firstPersonOffset.y = on ? m_standEye - (m_standHeight - crouchHeight) : m_standEye;
    if (auto* player = object().getComponent<FirstPersonPlayer>()) player->crouching = on;
}

void PlayerMovement::update() {
    engine::CharacterController* controller = object().getComponent<engine::CharacterController>();
    if (!controller) return;
    if (const engine::Rigidbody* body = object().getComponent<engine::Rigidbody>(); body && body->isKinematic) {
        StaticVariables::walking = false;
        return;
    }
    // Without the controls the walk stays zero, but the move below still runs, so a jump under way
    // comes down.
    engine::Vec3 walk{0};
    sprinting = false;
    const float dt = world().time().deltaTime();
    if (StaticVariables::CanControl && !StaticVariables::Paused) {
        const engine::Input& input = world().input();
        if (input.buttonDown("Crouch")) SetCrouch(!crouching);
        sprinting = input.button("Sprint") && !crouching && input.axis("Vertical") > 0;
        engine::Vec3 forward = transform().forward();
        engine::Vec3 right = transform().right();
        // Flattened so that a tilted body does not walk into the ground or the air; normalizing
        // afterwards restores full speed.
        forward.y = right.y = 0;
        walk = (engine::math::normalizeSafe(right) * input.axis("Horizontal") +
                engine::math::normalizeSafe(forward) * input.axis("Vertical")) *
               speed *
               (sprinting   ? sprintFactor
                : crouching ? crouchFactor
                            : 1.0f);
        // The test on verticalSpeed refuses a new jump while one is still rising, even if the
        // controller reports ground.
        if (input.buttonDown("Jump") && controller->isGrounded() && verticalSpeed <= 0) {
            if (crouching) SetCrouch(false);
            verticalSpeed = jumpSpeed;
        }
    }
    // Walking off a ledge leaves verticalSpeed at 0, so that fall belongs to SimpleMove; this
    // branch is for jumps. With jumpSpeed 5 and gravity 20 the rise lasts about 0.25 s and reaches
    // about 0.6 units.
    if (verticalSpeed > 0 || (verticalSpeed < 0 && !controller->isGrounded())) {
        // A jump under way: its own rise and fall, then SimpleMove's gravity.
        verticalSpeed -= gravity * dt;
        controller->Move((walk + engine::Vec3(0, verticalSpeed, 0)) * dt);
        if (controller->isGrounded() && verticalSpeed < 0) verticalSpeed = 0;
    } else {
        verticalSpeed = 0;
        controller->SimpleMove(walk);
    }
    // Footsteps sound while the body covers ground, not while it pushes
    // against a wall.
    engine::Vec3 moved = controller->velocity();
    moved.y = 0;
    // Read after the move, since the velocity has to be this frame's. Speeds up to 0.5 count as
    // standing.
    StaticVariables::walking = glm::length(moved) > kWalkingSpeed && controller->isGrounded();
    poseBody();
}

// The body seen in the third-person view walks as the player does. Only the
// states the body's animator has are asked for, so a body with an idle pose
// alone keeps it.
void PlayerMovement::poseBody() {
    engine::Animator* body = object().getComponentInChildren<engine::Animator>();
    if (!body) return;
    const char* state = !StaticVariables::walking ? "HumanoidIdle"
                        : sprinting               ? "HumanoidRun"
                        : crouching               ? "SneakWalk"
                                                  : "HumanoidWalk";
    if (body->hasState(state)) body->Play(state);
}

void PlayerMovement::reflect(engine::TypeBuilder<PlayerMovement>& t) {
    t.name("PlayerMovement")
        .base<engine::Component>()
        .field("speed", &PlayerMovement::speed)
        .field("sprintFactor", &PlayerMovement::sprintFactor)
        .field("crouchFactor", &PlayerMovement::crouchFactor)
        .field("crouchHeight", &PlayerMovement::crouchHeight)
        .field("jumpSpeed", &PlayerMovement::jumpSpeed)
        .field("gravity", &PlayerMovement::gravity)
        .field("cameraControl", &PlayerMovement::cameraControl)
        .field("crouching", &PlayerMovement::crouching)
        .field("sprinting", &PlayerMovement::sprinting)
        .op("SetCrouch", &PlayerMovement::SetCrouch);
}

}  // namespace game
