#include "game/missions/assault/assault_mission_link.h"

#include "engine/core/log.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "game/missions/assault/game_controller.h"

namespace game {

void AssaultMissionLink::Play(int level) {
    if (level < 1) {
        log().error(object().path() + ": AssaultMissionLink: no assault level " + std::to_string(level));
        return;
    }
    GameController::MenuLevelId = level;
    if (engine::SceneObject* overlay = Loading.get()) overlay->setActive(true);
    world().loadScene("GamePlayNew");
}

void AssaultMissionLink::reflect(engine::TypeBuilder<AssaultMissionLink>& t) {
    t.name("AssaultMissionLink")
        .base<engine::Behaviour>()
        .field("Loading", &AssaultMissionLink::Loading)
        .op("Play", &AssaultMissionLink::Play);
}

}  // namespace game
