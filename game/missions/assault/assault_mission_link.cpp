/*
 * Passes a level number to the assault scene through the static GameController::MenuLevelId, which
 * outlives the menu scene, and then loads that scene.
 */
#include "game/missions/assault/assault_mission_link.h"

#include "engine/core/log.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "game/missions/assault/game_controller.h"

namespace game {

void AssaultMissionLink::Play(int level) {
    // Levels count from 1; a 0 would be taken by GameController::onEnable as no choice and start
    // TestLevelId instead.
    if (level < 1) {
        log().error(object().path() + ": AssaultMissionLink: no assault level " + std::to_string(level));
        return;
    }
    // Written before the load, because the controller reads it once, when it is enabled in the new
    // scene.
    GameController::MenuLevelId = level;
    if (engine::SceneObject* overlay = Loading.get()) overlay->setActive(true);
    world().loadScene("GamePlayNew");
}

void AssaultMissionLink::ShowMissions(bool on) {
    if (engine::SceneObject* list = Missions.get()) list->setActive(on);
}

void AssaultMissionLink::reflect(engine::TypeBuilder<AssaultMissionLink>& t) {
    t.name("AssaultMissionLink")
        .base<engine::Behaviour>()
        .field("Loading", &AssaultMissionLink::Loading)
        .field("Missions", &AssaultMissionLink::Missions)
        .op("Play", &AssaultMissionLink::Play)
        .op("ShowMissions", &AssaultMissionLink::ShowMissions);
}

}  // namespace game
