/*
 * Shifts the panel once, at start, by a distance worked out from the stored progress, and keeps
 * the unshifted x in a.
 */
#include "game/menus/auto_adjest_level_panal.h"

#include "engine/scene/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "game/menus/stored_progress.h"

namespace game {

void AutoAdjestLevelPanal::start() {
    // With a stored progress of 4, levelId is 3 and a panel at x 100 moves to 100 - 750 = -650.
    levelId = storedLevels(*this) - 1;
    engine::SceneObject* panel = LevelPanals.get();
    if (!panel) return;
    if (auto* rect = panel->getComponent<engine::RectTransform>()) {
        a = rect->anchoredPosition.x;
        rect->anchoredPosition.x = a - float(levelId * kStep);
        // Returning here keeps a UI panel from being shifted a second time through its world
        // position.
        return;
    }
    engine::Vec3 p = panel->transform().position();
    a = p.x;
    p.x = a - float(levelId * kStep);
    panel->transform().setPosition(p);
}

void AutoAdjestLevelPanal::reflect(engine::TypeBuilder<AutoAdjestLevelPanal>& t) {
    t.name("AutoAdjestLevelPanal")
        .base<engine::Behaviour>()
        .field("LevelPanals", &AutoAdjestLevelPanal::LevelPanals)
        .field("levelId", &AutoAdjestLevelPanal::levelId)
        .field("a", &AutoAdjestLevelPanal::a);
}

}  // namespace game
