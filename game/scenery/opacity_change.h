// OpacityChange: holds a backdrop's image (bg) at the opacity
// TransperancyRate every frame.
#pragma once

#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace game {

class OpacityChange : public engine::Component {
public:
    float TransperancyRate = 0;
    engine::Ref<engine::SceneObject> bg;

    void update() override;

    static void reflect(engine::TypeBuilder<OpacityChange>& t);
};

}  // namespace game
