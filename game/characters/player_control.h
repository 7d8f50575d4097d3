// PlayerControl: turns the "Horizontal" and "Vertical" axes into the
// "Speed" (v² + h², 0 while v is 0) and "Direction" (h) floats of the
// object's Animator, each axis changing by at most maxMove a frame (a limit
// per frame, not per second).
#pragma once

#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace engine {
class Animator;
}

namespace game {

class PlayerControl : public engine::Component {
public:
    float maxMove = 0.1f;
    engine::Ref<engine::Animator> animator;  // taken at start
    float lastV = 0;
    float lastH = 0;
    float speed = 0;
    float direction = 0;

    void start() override;
    void update() override;

    static void reflect(engine::TypeBuilder<PlayerControl>& t);
};

}  // namespace game
