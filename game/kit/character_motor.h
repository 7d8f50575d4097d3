// CharacterMotor: gravity for a character that its patrol moves through a
// CharacterController (the patrol step moves on the level and never
// falls). Switched off, the character keeps its height: the obstacle
// course's jump zones lift opponents that way.
#pragma once

#include "engine/scene/component.h"

namespace game {

class CharacterMotor : public engine::Component {
public:
    float gravity = 20;  // units per second²
    float fallSpeed = 0;

    void onEnable() override;
    void fixedUpdate() override;

    static void reflect(engine::TypeBuilder<CharacterMotor>& t);
};

}  // namespace game
