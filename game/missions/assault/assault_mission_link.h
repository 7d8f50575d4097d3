// AssaultMissionLink: the menus' way into the assault scene. Play(level)
// hands the chosen level to the scene's controller for its next start and
// loads "GamePlayNew", with the loading overlay up while it loads.
#pragma once

#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace game {

class AssaultMissionLink : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> Loading;

    void Play(int level);

    static void reflect(engine::TypeBuilder<AssaultMissionLink>& t);
};

}  // namespace game
