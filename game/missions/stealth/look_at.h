// LookAt: the objective direction arrow. Every frame it points at the
// object tagged "Target" (looked up afresh: the first guard still standing,
// the device); with none, or while the player has no controls, its mesh is
// hidden.
#pragma once

#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace game {

class MainScript;

class LookAt : public engine::Component {
public:
    engine::Ref<engine::SceneObject> parkings;
    engine::Ref<MainScript> main;

    void start() override;
    void update() override;

    static void reflect(engine::TypeBuilder<LookAt>& t);
};

}  // namespace game
