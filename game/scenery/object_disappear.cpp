/*
 * Switches a prop on or off once, at start, by comparing the shared level id with fixed numbers.
 */
#include "game/scenery/object_disappear.h"

#include "engine/scene/scene_object.h"
#include "game/state/static_variables.h"

namespace game {

void ObjectDisappear::start() {
    int level = StaticVariables::levelId;
    // With Toy and Feeder both set, only the Toy test runs, so level 3 still shows the prop.
    if (Toy)
        object().setActive(level != 2);
    else if (Feeder)
        object().setActive(level != 3 && level != 10);
    else if (LevelSevenToys)
        object().setActive(level != 7);
}

void ObjectDisappear::reflect(engine::TypeBuilder<ObjectDisappear>& t) {
    t.name("ObjectDisappear")
        .base<engine::Component>()
        .field("Toy", &ObjectDisappear::Toy)
        .field("Feeder", &ObjectDisappear::Feeder)
        .field("LevelSevenToys", &ObjectDisappear::LevelSevenToys);
}

}  // namespace game
