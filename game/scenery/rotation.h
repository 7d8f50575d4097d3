// Rotation: turns its object 10 degrees about its own up axis every frame, in the object's own frame (Euler degrees).
// The angle is per frame: it keeps turning while the game is paused, and its speed follows the frame rate.
#pragma once

#include "engine/scene/component.h"

namespace game {

class Rotation : public engine::Component {
public:
    void update() override;

    static void reflect(engine::TypeBuilder<Rotation>& t);
};

}  // namespace game
