// AssaultMissionLink: the menus' way into the assault scene. Play(level)
// hands the chosen level to the scene's controller for its next start and
// loads "GamePlayNew", with the loading overlay up while it loads.
// ShowMissions opens or closes the menu's list of missions.
#pragma once

#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace game {

class AssaultMissionLink : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> Loading;
    engine::Ref<engine::SceneObject> Missions;

    void Play(int level);
    void ShowMissions(bool on);

    static void reflect(engine::TypeBuilder<AssaultMissionLink>& t);
};

}  // namespace game
