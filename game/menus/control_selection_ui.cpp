/*
 * Records the chosen control scheme and moves on to another scene. The scheme buttons and the back
 * button all end in load, which raises the overlay before it requests the scene.
 */
#include "game/menus/control_selection_ui.h"

#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "game/state/static_variables.h"

namespace game {

// The scheme is written before the load is requested, so it is already in place when "GamePlay"
// starts.
void ControlSelectionUI::choose(int scheme) {
    StaticVariables::ControlId = scheme;
    load("GamePlay");
}

void ControlSelectionUI::BackButtonPressed() { load("LevelSelection"); }

void ControlSelectionUI::load(const char* scene) {
    // The overlay is optional: with LoadingScreen unset the scene is still loaded.
    if (engine::SceneObject* overlay = LoadingScreen.get()) overlay->setActive(true);
    world().loadScene(scene);
}

void ControlSelectionUI::reflect(engine::TypeBuilder<ControlSelectionUI>& t) {
    t.name("ControlSelectionUI")
        .base<engine::Behaviour>()
        .field("LoadingScreen", &ControlSelectionUI::LoadingScreen)
        .op("ButtonsControlPressed", &ControlSelectionUI::ButtonsControlPressed)
        .op("SteeringControlPressed", &ControlSelectionUI::SteeringControlPressed)
        .op("AccelerometerControlPressed", &ControlSelectionUI::AccelerometerControlPressed)
        .op("BackButtonPressed", &ControlSelectionUI::BackButtonPressed);
}

}  // namespace game
