/*
 * Starting the menu launches a delayed routine, and the buttons act on their own when pressed. The
 * routine, rate us and more apps all reach the ad service through mediator(), which keeps the
 * lookup and the error message in one place. Play needs no mediator and only loads the next scene.
 */
#include "game/menus/main_menu_ui_control.h"

#include <string>

#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "game/services/ads/ads_mediator.h"

namespace game {

void MainMenuUIControl::start() { startRoutine(CheckInternetLater(), "CheckInternetLater"); }

engine::Routine MainMenuUIControl::CheckInternetLater() {
    co_await engine::Wait{0.8f};
    if (Ads_Mediator* m = mediator("the connectivity check")) m->Check_Internet();
}

// Looks the instance up on every call, so one that appears later is found. Callers must test the
// result for null; `what` completes the logged sentence, as in "no Ads_Mediator_instance for rate
// us".
Ads_Mediator* MainMenuUIControl::mediator(const char* what) {
    Ads_Mediator* m = Ads_Mediator::Ads_Mediator_instance.get();
    if (!m) log().error(std::string("MainMenuUIControl: no Ads_Mediator_instance for ") + what);
    return m;
}

void MainMenuUIControl::PlayButtonPressed() {
    if (engine::SceneObject* overlay = Loading.get()) overlay->setActive(true);
    world().loadScene("LevelSelection");
}

void MainMenuUIControl::RateusButton() {
    if (Ads_Mediator* m = mediator("rate us")) m->RateUs();
}

void MainMenuUIControl::MoreAppsButton() {
    if (Ads_Mediator* m = mediator("more apps")) m->MoreApps();
}

void MainMenuUIControl::reflect(engine::TypeBuilder<MainMenuUIControl>& t) {
    t.name("MainMenuUIControl")
        .base<engine::Behaviour>()
        .field("Loading", &MainMenuUIControl::Loading)
        .op("PlayButtonPressed", &MainMenuUIControl::PlayButtonPressed)
        .op("RateusButton", &MainMenuUIControl::RateusButton)
        .op("MoreAppsButton", &MainMenuUIControl::MoreAppsButton);
}

}  // namespace game
