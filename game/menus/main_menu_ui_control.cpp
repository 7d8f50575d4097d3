#include "game/menus/main_menu_ui_control.h"

#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"

namespace game {

void MainMenuUIControl::PlayButtonPressed() {
    if (engine::SceneObject* overlay = Loading.get()) overlay->setActive(true);
    world().loadScene("LevelSelection");
}

void MainMenuUIControl::reflect(engine::TypeBuilder<MainMenuUIControl>& t) {
    t.name("MainMenuUIControl")
        .base<engine::Behaviour>()
        .field("Loading", &MainMenuUIControl::Loading)
        .op("PlayButtonPressed", &MainMenuUIControl::PlayButtonPressed);
}

}  // namespace game
