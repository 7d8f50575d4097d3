// GameMenu: one level of the stealth scene, as the scene configures it. The
// controller keeps one per level; entry levelId - 1 is the level played.
#pragma once

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/reflect/type.h"

namespace engine {
class SceneObject;
}

namespace game {

struct GameMenu {
    std::string name;     // a label for the scene's reader
    float LevelTime = 0;  // seconds; counted down in place while the level plays
    // Where the player starts: its world position places the body, its
    // rotation turns the player root.
    engine::Ref<engine::SceneObject> PlayerPosition;
    int AwardCash = 0;
    std::vector<engine::Ref<engine::SceneObject>> Level_Environment;
    engine::Ref<engine::SceneObject> StartingAnimation;
    engine::Ref<engine::SceneObject> LevelObj;    // the level's content; carries AllEnimiesDownControl
    engine::Ref<engine::SceneObject> EnemiesObj;  // the guards, one direct child each
    std::string ObjectiveText;

    static void reflect(engine::RecordBuilder<GameMenu>& t) {
        t.name("GameMenu")
            .field("name", &GameMenu::name)
            .field("LevelTime", &GameMenu::LevelTime)
            .field("PlayerPosition", &GameMenu::PlayerPosition)
            .field("AwardCash", &GameMenu::AwardCash)
            .field("Level_Environment", &GameMenu::Level_Environment)
            .field("StartingAnimation", &GameMenu::StartingAnimation)
            .field("LevelObj", &GameMenu::LevelObj)
            .field("EnemiesObj", &GameMenu::EnemiesObj)
            .field("ObjectiveText", &GameMenu::ObjectiveText);
    }
};

}  // namespace game
