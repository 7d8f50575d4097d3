/*
 * Runs a device's one-time action when its progress bar completes. PerformAction starts the
 * delayed blast for a bomb and raises OnAction for both kinds of work. BlastBomb runs beside the
 * controller's HUD countdown, and both last the same time.
 */
#include "game/missions/stealth/function.h"

#include <exception>

#include "engine/core/log.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "game/kit/explosive_object.h"
#include "game/kit/kit_log.h"
#include "game/missions/stealth/main_script.h"

namespace game {

void Function::start() { main = MainScript::Instance(world()); }

void Function::PerformAction() {
    // The bar completes a device once; a second completion (two bars racing
    // over one device) must not blow it up or raise its event again.
    if (performed) return;
    // Set before anything is started or raised, so a handler that calls back in is turned away
    // too.
    performed = true;
    if (Action == Work::Bomb) {
        try {
            startRoutine(BlastBomb(5), "BlastBomb");
        } catch (const std::exception& e) {
            // A failed start is logged and swallowed, so that OnAction below is still raised.
            log().warning(object().path() + ": the bomb's countdown did not start: " + e.what());
        }
    }
    // For a bomb this comes while the countdown runs, about 5 seconds before the blast.
    OnAction.invoke();
}

engine::Routine Function::BlastBomb(int t) {
    // Started on the controller, so the HUD countdown belongs to it and not to this device.
    if (MainScript* controller = main.get()) controller->startRoutine(controller->TimeLeft(t), "TimeLeft");
    co_await engine::Wait{float(t)};
    if (engine::SceneObject* blast = object().child(0)) blast->setActive(true);
    // The device itself is searched first, then its children.
    ExplosiveObject* explosive = object().getComponent<ExplosiveObject>();
    if (!explosive) explosive = object().getComponentInChildren<ExplosiveObject>(true);
    if (explosive)
        explosive->ApplyDamage(100);
    else
        logOnce(log(), object().path() + ": a bomb device without an ExplosiveObject cannot explode");
}

void Function::reflect(engine::TypeBuilder<Function>& t) {
    t.name("Function")
        .base<engine::Behaviour>()
        .field("Action", &Function::Action)
        .field("main", &Function::main)
        .field("OnAction", &Function::OnAction)
        .field("performed", &Function::performed)
        .op("PerformAction", &Function::PerformAction);
}

}  // namespace game
