/*
 * One reflected operation turns on the optional loading overlay and then loads the scene named by
 * its argument, so the same component serves any destination.
 */
#include "game/menus/menu_scene_link.h"

#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "game/menus/level_selection_ui_control.h"

namespace game {

void MenuSceneLink::Open(std::string scene) {
    setObjectActive(Loading, true);
    world().loadScene(std::move(scene));
}

void MenuSceneLink::reflect(engine::TypeBuilder<MenuSceneLink>& t) {
    t.name("MenuSceneLink")
        .base<engine::Behaviour>()
        .field("Loading", &MenuSceneLink::Loading)
        .op("Open", &MenuSceneLink::Open);
}

}  // namespace game
