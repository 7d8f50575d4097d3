/*
 * Prepares the display and the clock, then leaves a routine to load the menu scene.
 */
#include "game/menus/splash_scene.h"

#include "engine/scene/world.h"

namespace game {

void SplashScene::start() {
    world().screen().setSleepTimeout(engine::Screen::kNeverSleep);
    // Set before the routine starts, because its wait runs on game time.
    world().time().setTimeScale(1);
    startRoutine(LoadMainMenu(), "LoadMainMenu");
}

engine::Routine SplashScene::LoadMainMenu() {
    co_await engine::Wait{0.5f};
    world().loadScene("MainMenu");
}

}  // namespace game
