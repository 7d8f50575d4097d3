/*
 * One component plays two roles, chosen by the keeper flag. A plain one starts a routine that
 * waits and then requests nextScene. A keeper marks its object persistent in awake(), then
 * compares the active scene's name with m_scene on each update and logs a change.
 */
#include "examples/scene_load/scene_changer.h"

#include "engine/core/log.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"

void SceneChanger::awake() {
    if (!keeper) return;
    // Coming back to a scene brings its keeper again: the one already kept
    // stays, the newcomer goes, so there is only ever one.
    if (engine::SceneObject* kept = world().find(object().name()); kept && kept != &object()) {
        log().info("a " + object().name() + " is kept already; the new one goes");
        world().destroy(object());
        return;
    }
    world().markPersistent(object());
}

void SceneChanger::start() {
    log().info(object().name() + " starts in " + world().activeSceneName());
    // Seeds the comparison in update(), so a keeper stays silent about the scene it started in.
    m_scene = world().activeSceneName();
    if (!keeper && !nextScene.empty()) startRoutine(LoadLater(), "LoadLater");
}

// Only names are compared: with m_scene at "Lobby", a move to "Vault" is logged once, because
// m_scene then becomes "Vault".
void SceneChanger::update() {
    if (!keeper || world().activeSceneName() == m_scene) return;
    m_scene = world().activeSceneName();
    log().info(object().name() + " is still here, now in " + m_scene);
}

engine::Routine SceneChanger::LoadLater() {
    co_await engine::Wait{delay};
    log().info(object().name() + " asks for " + nextScene);
    world().loadScene(nextScene);
}

void SceneChanger::onDestroy() {
    if (!keeper) log().info(object().name() + " goes with " + world().activeSceneName());
}

void SceneChanger::reflect(engine::TypeBuilder<SceneChanger>& t) {
    t.name("SceneChanger")
        .base<engine::Behaviour>()
        .field("nextScene", &SceneChanger::nextScene)
        .field("delay", &SceneChanger::delay)
        .field("keeper", &SceneChanger::keeper);
}
