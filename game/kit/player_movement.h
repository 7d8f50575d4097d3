// PlayerMovement: walks the player body with the "Horizontal" and
// "Vertical" axes through the CharacterController on its object, with
// gravity, while the player has the controls. A kinematic Rigidbody on the
// body freezes it (detection volumes stop the player that way).
// StaticVariables.walking tells whether the body walks this frame (the
// footstep sound follows it).
#pragma once

#include "engine/scene/component.h"

namespace game {

class PlayerMovement : public engine::Component {
public:
    float speed = 4;  // units per second at full axis

    void update() override;

    static void reflect(engine::TypeBuilder<PlayerMovement>& t);
};

}  // namespace game
