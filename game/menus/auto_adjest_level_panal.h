// AutoAdjestLevelPanal: moves a level panel 250 units left per unlocked level
// after the first, so that the player's furthest level is in view. A UI panel
// moves in canvas units (its anchored position), any other object in world
// units.
#pragma once

#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace game {

class AutoAdjestLevelPanal : public engine::Behaviour {
public:
    static constexpr int kStep = 250;

    engine::Ref<engine::SceneObject> LevelPanals;
    int levelId = 0;  // stored progress - 1
    float a = 0;      // the panel's x before the shift

    void start() override;

    static void reflect(engine::TypeBuilder<AutoAdjestLevelPanal>& t);
};

}  // namespace game
