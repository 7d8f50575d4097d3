// FanRotation: turns a fan by (x, y, z) every frame, in the object's own frame (Euler degrees). The angle is
// per frame: it keeps turning while the game is paused, and its speed follows
// the frame rate.
#pragma once

#include "engine/scene/component.h"

namespace game {

class FanRotation : public engine::Component {
public:
    float x = 0;
    float y = 0;
    float z = 0;

    void update() override;

    static void reflect(engine::TypeBuilder<FanRotation>& t);
};

}  // namespace game
