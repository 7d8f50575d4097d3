/*
 * Each frame this turns a guard's hit points into the width of a bar and keeps its holder facing
 * the camera. The full-bar value is taken once at the start, so later damage is measured against a
 * fixed maximum.
 */
#include "game/missions/stealth/ai_health.h"

#include "engine/components/camera.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "game/kit/kit_log.h"
#include "game/kit/npc_damage.h"
#include "game/state/static_variables.h"

namespace game {

void AIHealth::start() {
    // Falls back to the current points when no maximum is set: maxHitPoints 0 with hitPoints 80
    // gives max 80.
    if (NpcDamage* npc = damageScript.get())
        max = npc->maxHitPoints > 0 ? npc->maxHitPoints : npc->hitPoints;
    else
        logOnce(log(), object().path() + ": AIHealth.damageScript names no NpcDamage");
}

void AIHealth::update() {
    NpcDamage* npc = damageScript.get();
    if (!npc) return;
    // A guard scene-built with 0 points has no bar to show.
    Sprite = max > 0 ? npc->hitPoints * 0.979f / max : 0.0f;
    health = npc->hitPoints;
    const engine::Vec3 scale = transform().localScale();
    transform().setLocalScale({Sprite, scale.y, scale.z});
    engine::SceneObject* holder = object().parent();
    if (!holder) return;
    if (engine::Camera* camera = engine::Camera::main(world()))
        holder->transform().lookAt(camera->transform().position(), {0, 1, 0});
    // Nothing here switches the holder on again. Because max is a float, 50 points of 100 give a
    // width of 0.4895 before this check.
    if (health <= 0 || StaticVariables::LevelComplete || StaticVariables::LevelFailed) holder->setActive(false);
}

void AIHealth::reflect(engine::TypeBuilder<AIHealth>& t) {
    t.name("AIHealth")
        .base<engine::Component>()
        .field("damageScript", &AIHealth::damageScript)
        .field("Sprite", &AIHealth::Sprite)
        .field("health", &AIHealth::health)
        .field("max", &AIHealth::max);
}

}  // namespace game
