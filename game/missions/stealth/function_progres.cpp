/*
 * Fills a progress bar while it is shown and completes the device being worked on. Enabling the
 * object restarts the fill, and the routine ends by handing over to Function::PerformAction. The
 * shared Function flag decides whether MainScript keeps the bar visible, so it has to be cleared
 * before the bar is hidden.
 */
#include "game/missions/stealth/function_progres.h"

#include <algorithm>

#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "game/kit/kit_log.h"
#include "game/missions/stealth/function.h"
#include "game/missions/stealth/main_script.h"
#include "game/state/static_variables.h"

namespace game {

using SV = StaticVariables;

void functionProgres::start() { main = MainScript::Instance(world()); }

void functionProgres::onEnable() {
    fill = 0;
    if (engine::Image* bar = Bar.get()) bar->setFillAmount(0);
    startRoutine(Barr(), "Barr");
}

engine::Routine functionProgres::Barr() {
    while (fill < 1) {
        // The wait is far shorter than a frame, so the loop takes one step per frame: 1 / 0.005
        // gives about 200.
        co_await engine::Wait{1e-5f};
        // The clamp lets the fill land on 1, which ends the loop.
        fill = std::min(1.0f, fill + 0.005f);
        if (engine::Image* bar = Bar.get()) bar->setFillAmount(fill);
    }
    engine::SceneObject* device = SV::FunctionObj.get();
    // If this stayed set, the controller's next update would show the bar again and restart the
    // fill.
    SV::Function = false;
    if (device) {
        // Untagged before the action runs, so handlers already see it as used.
        device->setTag("Untagged");
        if (auto* work = device->getComponent<Function>())
            work->PerformAction();
        else
            logOnce(log(), device->path() + ": a device tagged Function without a Function component");
    }
    // Last: hiding the bar ends this routine with its object.
    if (MainScript* controller = main ? main.get() : MainScript::Instance(world()))
        if (engine::SceneObject* shown = controller->CanvasObject.FunctionProgressBar.get()) shown->setActive(false);
}

void functionProgres::reflect(engine::TypeBuilder<functionProgres>& t) {
    t.name("functionProgres")
        .base<engine::Behaviour>()
        .field("Bar", &functionProgres::Bar)
        .field("main", &functionProgres::main)
        .field("fill", &functionProgres::fill);
}

}  // namespace game
