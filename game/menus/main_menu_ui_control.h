// MainMenuUIControl: the main menu's buttons.
//
// FIXME: only the play button so far; the rate-us and more-apps buttons and
// the connectivity check 0.8 s after the menu starts need the ad mediator,
// which does not exist yet.
#pragma once

#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace game {

class MainMenuUIControl : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> Loading;  // overlay shown before a scene load

    void PlayButtonPressed();

    static void reflect(engine::TypeBuilder<MainMenuUIControl>& t);
};

}  // namespace game
