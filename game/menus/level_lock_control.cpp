/*
 * At start the component turns Width_Factor into a pixel step, has RefreshLocks() read the stored
 * progress and set the icons, then moves the row by that progress. The shift has to come after
 * RefreshLocks(), which fills UnlockedLevels.
 */
#include "game/menus/level_lock_control.h"

#include <string>

#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/rect_transform.h"
#include "game/menus/stored_progress.h"

namespace game {

void shiftByPixels(engine::SceneObject& object, float pixels) {
    if (auto* rect = object.getComponent<engine::RectTransform>()) {
        const engine::SceneObject* parent = object.parent();
        const float perUnit = parent ? engine::uiSpaceOf(*parent, object.world().screen()).scale.x : 1.0f;
        // With a parent scale of 2, a shift of -300 pixels becomes -150 canvas units; a zero scale
        // moves nothing instead of dividing by zero.
        rect->anchoredPosition.x += perUnit != 0 ? pixels / perUnit : 0.0f;
        return;
    }
    engine::Vec3 p = object.transform().position();
    p.x += pixels;
    object.transform().setPosition(p);
}

void LevelLockControl::start() {
    world().time().setTimeScale(1);
    Width_FactorF = Width_Factor * float(world().screen().width());
    RefreshLocks();
    log().info(std::to_string(UnlockedLevels));
    // With a step of 500 pixels and 3 levels unlocked, the row moves 1000 pixels left; with 1
    // unlocked it stays put.
    if (engine::SceneObject* row = Container.get()) shiftByPixels(*row, -Width_FactorF * float(UnlockedLevels - 1));
}

void LevelLockControl::RefreshLocks() {
    UnlockedLevels = storedLevels(*this);
    engine::SceneObject* row = Container.get();
    if (!row) return;
    // With 3 levels unlocked, children 0 to 2 lose their lock and child 3, level 4, keeps it.
    for (size_t i = 0; i < row->childCount(); ++i)
        if (engine::SceneObject* lock = row->child(i)->child(1)) lock->setActive(int(i) >= UnlockedLevels);
}

void LevelLockControl::reflect(engine::TypeBuilder<LevelLockControl>& t) {
    t.name("LevelLockControl")
        .base<engine::Behaviour>()
        .field("Container", &LevelLockControl::Container)
        .field("UnlockedLevels", &LevelLockControl::UnlockedLevels)
        .field("Width_Factor", &LevelLockControl::Width_Factor)
        .field("Width_FactorF", &LevelLockControl::Width_FactorF)
        .op("RefreshLocks", &LevelLockControl::RefreshLocks);
}

}  // namespace game
