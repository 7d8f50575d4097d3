// LevelLockControl: lock icons on the row of level buttons, and the row moved
// so that the highest unlocked level is where the first one was.
//
// Container's child i is the button of level i + 1; child 1 of each button
// is its lock icon. The row moves left by Width_FactorF (Width_Factor of the
// screen width, in pixels) per unlocked level after the first: a UI row in
// canvas units converted from those pixels, any other object in world units.
#pragma once

#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace game {

class LevelLockControl : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> Container;
    int UnlockedLevels = 1;
    float Width_Factor = 0;
    float Width_FactorF = 0;

    void start() override;
    // Shows the locks for the stored progress again, without moving the row
    // (an unlock on the same screen opens a level).
    void RefreshLocks();

    static void reflect(engine::TypeBuilder<LevelLockControl>& t);
};

// Moves an object along x by `pixels` of the screen: a UI element by the
// matching canvas units of its anchored position, any other by world units.
void shiftByPixels(engine::SceneObject& object, float pixels);

}  // namespace game
