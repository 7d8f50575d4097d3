/*
 * Ten operations without arguments all end in play(), which records the chosen level and loads the
 * game scene if the stored progress reaches it.
 */
#include "game/menus/level_selection_ui.h"

#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "game/menus/stored_progress.h"
#include "game/state/static_variables.h"

namespace game {

void LevelSelectionUI::play(int level) {
    StaticVariables::levelId = level;
    // With 3 levels stored, play(3) goes on and play(4) stops here.
    if (storedLevels(*this) < level) return;
    if (engine::SceneObject* overlay = LoadingScreen.get()) overlay->setActive(true);
    world().loadScene("GamePlay");
}

void LevelSelectionUI::reflect(engine::TypeBuilder<LevelSelectionUI>& t) {
    // Operations are registered under these strings, so wiring that refers to one by name depends
    // on its spelling.
    t.name("LevelSelectionUI")
        .base<engine::Component>()
        .field("LoadingScreen", &LevelSelectionUI::LoadingScreen)
        .op("Level1", &LevelSelectionUI::Level1)
        .op("Level2", &LevelSelectionUI::Level2)
        .op("Level3", &LevelSelectionUI::Level3)
        .op("Level4", &LevelSelectionUI::Level4)
        .op("Level5", &LevelSelectionUI::Level5)
        .op("Level6", &LevelSelectionUI::Level6)
        .op("Level7", &LevelSelectionUI::Level7)
        .op("Level8", &LevelSelectionUI::Level8)
        .op("Level9", &LevelSelectionUI::Level9)
        .op("Level10", &LevelSelectionUI::Level10);
}

}  // namespace game
