// SmoothFollow1: a follow camera with one target, which moves in close
// (distance 1, height 1) in level 5. Same follow step as SmoothFollow.
#pragma once

#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace game {

class SmoothFollow1 : public engine::Component {
public:
    engine::Ref<engine::SceneObject> target;
    float distance = 10;
    float height = 5;
    float rotationDamping = 0;
    float heightDamping = 0;

    void update() override;
    void lateUpdate() override;

    static void reflect(engine::TypeBuilder<SmoothFollow1>& t);
};

}  // namespace game
