// SmoothFollow: the third-person follow camera of the obstacle-course
// levels. It follows targets[levelId - 1] (picked at start) with the follow
// step (game/characters/follow_step.h) after the frame's updates; in level 3
// it uses distance 10, height 5 and damping 50 (a snap at 50 frames a second
// or fewer). The character's trigger switches it off at fixed viewpoints.
#pragma once

#include <vector>

#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace game {

class SmoothFollow : public engine::Component {
public:
    std::vector<engine::Ref<engine::SceneObject>> targets;  // one per level
    engine::Ref<engine::SceneObject> target;
    float distance = 10;
    float height = 5;
    float rotationDamping = 0;
    float heightDamping = 0;

    void start() override;
    void update() override;
    void lateUpdate() override;

    static void reflect(engine::TypeBuilder<SmoothFollow>& t);
};

}  // namespace game
