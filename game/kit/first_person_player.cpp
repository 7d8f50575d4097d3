/*
 * Turns damage, healing and drowning into hit points and a single death, and works out per frame
 * what the player is looking at within reach. Hits with a source point pass through
 * ApplyDamageFrom into ApplyDamage, which calls die at zero, while Drown goes to die directly. The
 * dead flag then turns away later damage, healing and drowning. Results are published as static
 * flags in StaticVariables, shared by the whole program.
 */
#include "game/kit/first_person_player.h"

#include <algorithm>

#include "engine/components/camera.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/gui_texture.h"
#include "game/kit/camera_control.h"
#include "game/state/static_variables.h"

namespace game {

void FirstPersonPlayer::ApplyDamage(float amount) {
    if (dead || amount <= 0) return;
    // Clamped so that overkill ends at exactly 0: with 5 left, a hit of 9 gives 0, not -4.
    hitPoints = std::max(0.0f, hitPoints - amount);
    if (hitPoints <= 0) die(false);
}

void FirstPersonPlayer::ApplyDamageFrom(float amount, const engine::Vec3& from) {
    // Tested here as well as in ApplyDamage, so that hits on a dead player or of no strength do
    // not raise hitsTaken or move lastHitFrom.
    if (dead || amount <= 0) return;
    ++hitsTaken;
    lastHitTime = world().time().timePrecise();
    lastHitFrom = from;
    ApplyDamage(amount);
}

void FirstPersonPlayer::HealPlayer(float amount) {
    if (dead || amount <= 0) return;
    hitPoints = std::min(maximumHitPoints, hitPoints + amount);
}

void FirstPersonPlayer::Drown() {
    if (dead) return;
    hitPoints = 0;
    die(true);
}

void FirstPersonPlayer::die(bool drowned) {
    // Set before the mission check, so a death after completion still blocks further damage but
    // raises no failure flags.
    dead = true;
    if (StaticVariables::LevelComplete) return;
    StaticVariables::SoldierDie = true;
    StaticVariables::IsAnimationOn = true;
    if (drowned) {
        log().info("Fail Level UnderWater");
        if (CameraControl* control = cameraControl.get()) control->thirdPerson = true;
    }
}

void FirstPersonPlayer::update() {
    StaticVariables::PlayerHealth = hitPoints;
    // Must run before the crosshair is decided, since the ray may set or clear Function, which the
    // next statement reads.
    bool onDevice = castUseRay();
    crosshairShown = crosshairEnabled && !onDevice && !StaticVariables::IsAnimationOn && !StaticVariables::Paused &&
                     !StaticVariables::Function;
    if (engine::GUITexture* picture = crosshair.get())
        if (picture->enabled() != crosshairShown) picture->setEnabled(crosshairShown);
}

bool FirstPersonPlayer::castUseRay() {
    engine::Camera* camera = viewCamera.get();
    if (!camera) return false;
    engine::Camera::Ray ray = camera->viewportPointToRay({0.5f, 0.5f});
    engine::QueryOptions options;
    options.maxDistance = reachDistance;
    options.hitTriggers = false;  // detection volumes must not hide a device
    engine::SceneObject* hitObject = nullptr;
    // The first hit outside the player's own hierarchy wins, so the loop relies on the hits coming
    // nearest first.
    for (const engine::RaycastHit& hit : engine::physics::raycastAll(world(), ray.origin, ray.direction, options)) {
        engine::SceneObject* o = hit.object();
        if (!o || o == &object() || o->isDescendantOf(object())) continue;  // the body itself, seen from behind
        hitObject = o;
        break;
    }
    if (!hitObject) {
        StaticVariables::Function = false;
        StaticVariables::FunctionObj = nullptr;
        return false;
    }
    if (!hitObject->compareTag("Function")) return false;
    if (!StaticVariables::Paused) StaticVariables::Function = true;
    StaticVariables::FunctionObj = hitObject;
    return true;
}

void FirstPersonPlayer::reflect(engine::TypeBuilder<FirstPersonPlayer>& t) {
    t.name("FirstPersonPlayer")
        .base<engine::Behaviour>()
        .field("hitPoints", &FirstPersonPlayer::hitPoints)
        .field("maximumHitPoints", &FirstPersonPlayer::maximumHitPoints)
        .field("reachDistance", &FirstPersonPlayer::reachDistance)
        .field("viewCamera", &FirstPersonPlayer::viewCamera)
        .field("cameraControl", &FirstPersonPlayer::cameraControl)
        .field("crosshairEnabled", &FirstPersonPlayer::crosshairEnabled)
        .field("crosshair", &FirstPersonPlayer::crosshair)
        .field("crosshairShown", &FirstPersonPlayer::crosshairShown)
        .field("dead", &FirstPersonPlayer::dead)
        .field("crouching", &FirstPersonPlayer::crouching)
        .field("hitsTaken", &FirstPersonPlayer::hitsTaken)
        .field("lastHitFrom", &FirstPersonPlayer::lastHitFrom)
        .op("ApplyDamage", &FirstPersonPlayer::ApplyDamage)
        .op("HealPlayer", &FirstPersonPlayer::HealPlayer)
        .op("Drown", &FirstPersonPlayer::Drown);
}

}  // namespace game
