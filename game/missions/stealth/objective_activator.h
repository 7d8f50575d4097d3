// ObjectiveActivator: switches on the played level's objective object (one
// per level, in level order) when it starts.
#pragma once

#include <vector>

#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace game {

class ObjectiveActivator : public engine::Component {
public:
    std::vector<engine::Ref<engine::SceneObject>> Objectives;

    void start() override;

    static void reflect(engine::TypeBuilder<ObjectiveActivator>& t);
};

}  // namespace game
