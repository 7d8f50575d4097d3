// lookAtCam: keeps its object turned towards the object tagged
// "MainCamera"; when that lookup fails the last camera found stays the
// target.
#pragma once

#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace game {

class lookAtCam : public engine::Component {
public:
    engine::Ref<engine::SceneObject> target;

    void update() override;

    static void reflect(engine::TypeBuilder<lookAtCam>& t);
};

}  // namespace game
