// AllEnimiesDownControl: sits on each level's LevelObj. The controller
// raises OnAllEnimiesDown when the last guard of the level is down; the
// scene binds what that means (in the stealth scene: LevelComplete(true)).
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/scene_event.h"

namespace game {

class AllEnimiesDownControl : public engine::Component {
public:
    engine::SceneEvent OnAllEnimiesDown;

    static void reflect(engine::TypeBuilder<AllEnimiesDownControl>& t) {
        t.name("AllEnimiesDownControl")
            .base<engine::Component>()
            .field("OnAllEnimiesDown", &AllEnimiesDownControl::OnAllEnimiesDown);
    }
};

}  // namespace game
