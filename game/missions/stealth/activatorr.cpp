/*
 * Each frame this picks the one child marker to show from the mission's remaining time and the
 * shared ParkingCounter. The start step must run first, since it fills the slots the update reads.
 */
#include "game/missions/stealth/activatorr.h"

#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "game/missions/stealth/main_script.h"
#include "game/state/static_variables.h"

namespace game {

void Activatorr::start() {
    main = MainScript::Instance(world());
    for (size_t i = 0; i < Parkings.size(); ++i) Parkings[i] = object().child(i);
}

void Activatorr::update() {
    MainScript* controller = main.get();
    GameMenu* level = controller ? controller->currentLevel() : nullptr;
    const bool timeLeft = level && level->LevelTime > 0;
    // With no controller or level, timeLeft is false and all markers hide. A counter outside the
    // list matches no index, so none shows.
    for (size_t i = 0; i < Parkings.size(); ++i)
        if (engine::SceneObject* marker = Parkings[i].get()) {
            const bool on = timeLeft && int(i) == StaticVariables::ParkingCounter;
            if (marker->activeSelf() != on) marker->setActive(on);
        }
}

void Activatorr::reflect(engine::TypeBuilder<Activatorr>& t) {
    t.name("Activatorr")
        .base<engine::Component>()
        .field("main", &Activatorr::main)
        .field("Parkings", &Activatorr::Parkings);
}

}  // namespace game
