// PlayerMovement: walks the player body with the "Horizontal" and
// "Vertical" axes through the CharacterController on its object, with
// gravity, while the player has the controls. "Sprint" (shift) held runs
// faster, "Crouch" (C) toggles a crouch (a lower capsule and eye, slower;
// guards see a crouching player less far), "Jump" (space) jumps from the
// ground. A kinematic Rigidbody on the body freezes it (detection volumes
// stop the player that way). StaticVariables.walking tells whether the body
// walks this frame (the footstep sound follows it).
#pragma once

#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace game {

class CameraControl;

class PlayerMovement : public engine::Component {
public:
    float speed = 4;  // units per second at full axis
    float sprintFactor = 1.7f;
    float crouchFactor = 0.5f;
    float crouchHeight = 1.1f;
    float jumpSpeed = 5;
    float gravity = 20;
    engine::Ref<CameraControl> cameraControl;  // its eye comes down with a crouch

    // State.
    bool crouching = false;
    bool sprinting = false;
    float verticalSpeed = 0;  // while airborne from a jump

    void SetCrouch(bool on);

    void update() override;

    static void reflect(engine::TypeBuilder<PlayerMovement>& t);

private:
    void poseBody();

    float m_standHeight = 0;
    float m_standEye = 0;
};

}  // namespace game
