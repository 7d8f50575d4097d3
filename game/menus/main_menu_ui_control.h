// MainMenuUIControl: the main menu's buttons, and the connectivity check that
// runs 0.8 s (game time) after the menu starts. Rate us, more apps and the
// check go to the ad mediator's class-wide instance, which an earlier scene
// created and which outlives scene loads; without one they log and the menu
// stays usable.
#pragma once

#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace game {

class Ads_Mediator;

class MainMenuUIControl : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> Loading;  // overlay shown before a scene load

    void start() override;

    void PlayButtonPressed();
    void RateusButton();
    void MoreAppsButton();

    static void reflect(engine::TypeBuilder<MainMenuUIControl>& t);

private:
    engine::Routine CheckInternetLater();
    // The mediator's instance, or nullptr after logging that `what` found none.
    Ads_Mediator* mediator(const char* what);
};

}  // namespace game
