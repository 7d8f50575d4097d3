/*
 * Maps the one-based level number onto a zero-based list at start and activates that entry; a
 * number outside the list or an empty entry is logged and nothing is activated.
 */
#include "game/missions/stealth/objective_activator.h"

#include <string>

#include "engine/scene/scene_object.h"
#include "game/kit/kit_log.h"
#include "game/state/static_variables.h"

namespace game {

void ObjectiveActivator::start() {
    const int index = StaticVariables::levelId - 1;
    // The sign is tested before the cast: levelId 0 gives -1, which size_t would turn into a huge
    // index.
    if (index < 0 || size_t(index) >= Objectives.size() || !Objectives[size_t(index)]) {
        logOnce(log(), object().path() + ": no objective for level " + std::to_string(StaticVariables::levelId));
        return;
    }
    Objectives[size_t(index)]->setActive(true);
}

void ObjectiveActivator::reflect(engine::TypeBuilder<ObjectiveActivator>& t) {
    t.name("ObjectiveActivator").base<engine::Component>().field("Objectives", &ObjectiveActivator::Objectives);
}

}  // namespace game
