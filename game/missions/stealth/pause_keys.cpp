/*
 * Polls two input buttons each frame and, on a press, lets the state of the pause screen object
 * choose between the controller's resume and pause handlers.
 */
#include "game/missions/stealth/pause_keys.h"

#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "game/missions/stealth/main_script.h"
#include "game/state/static_variables.h"

namespace game {

using SV = StaticVariables;

void PauseKeys::start() { main = MainScript::Instance(world()); }

void PauseKeys::update() {
    const engine::Input& input = world().input();
    if (!input.buttonDown("Cancel") && !input.buttonDown("Pause")) return;
    MainScript* controller = main.get();
    if (!controller) return;
    engine::SceneObject* pauseScreen = controller->CanvasObject.PauseScreen.get();
    // An open pause screen is tested before the shared flags, so a press that finds it active can
    // only resume; the flags guard the pause branch alone.
    if (pauseScreen && pauseScreen->activeSelf()) {
        controller->ResumeButtonPressed();
    } else if (SV::CanControl && !SV::Paused && !SV::LevelComplete && !SV::LevelFailed) {
        controller->PauseButtonPressed();
    }
}

void PauseKeys::reflect(engine::TypeBuilder<PauseKeys>& t) {
    t.name("PauseKeys").base<engine::Component>().field("main", &PauseKeys::main);
}

}  // namespace game
