// WheelRotationTrafficCar: turns a traffic car's wheel by RotationSpeed degrees about its axle every frame, in the
// object's own frame (Euler degrees). The angle is per frame: it keeps turning while the game is paused, and its speed
// follows the frame rate.
#pragma once

#include "engine/scene/component.h"

namespace game {

class WheelRotationTrafficCar : public engine::Component {
public:
    int RotationSpeed = 0;

    void update() override;

    static void reflect(engine::TypeBuilder<WheelRotationTrafficCar>& t);
};

}  // namespace game
