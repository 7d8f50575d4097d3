/*
 * Turns trigger contacts into writes to the shared static flags, choosing the reaction by the
 * other object's tag. Posture and camera zones work as pairs: entering sets a state that leaving
 * undoes. Coins, apples, spikes and the finish point act on entry only. Camera zones go through
 * holdCamera and follow, which switch the SmoothFollow on the main camera, while the finish also
 * calls the mission controller taken at start.
 */
#include "game/missions/stealth/player_trigger.h"

#include "engine/components/animator.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/prefs/preference_store.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "game/characters/smooth_follow.h"
#include "game/missions/stealth/main_script.h"
#include "game/state/static_variables.h"

namespace game {

using SV = StaticVariables;

void PlayerTrigger::start() { main = MainScript::Instance(world()); }

// Does nothing if the camera reference is empty or the camera has no SmoothFollow.
void PlayerTrigger::follow(bool on) {
    if (engine::SceneObject* camera = mainCamera.get())
        if (auto* f = camera->getComponent<SmoothFollow>()) f->setEnabled(on);
}

void PlayerTrigger::holdCamera(const engine::Vec3& position, const engine::Vec3& euler) {
    // Following stops before the pose is written, so the follower no longer competes for the
    // camera's transform.
    follow(false);
    if (engine::SceneObject* camera = mainCamera.get())
        camera->transform().setPositionAndRotation(position, engine::math::fromEuler(euler));
}

void PlayerTrigger::onTriggerEnter(engine::Collider& other) {
    engine::SceneObject& thing = other.object();
    const std::string& tag = thing.tag();
    // IsProneCollider switches the prone zone off, here and in the exit handler alike.
    if (tag == "ProneCollider" && !SV::IsProneCollider) {
        log().info("Prone Collider");
        SV::IsPlayerProne = true;
        SV::IsPlayerCrouch = false;
        SV::IsPlayerSprint = false;
    }
    if (tag == "Coin") {
        thing.setActive(false);
        engine::PreferenceStore& store = prefs();
        // The stored total is read, raised and written back: 100 becomes 150.
        store.setInt(SV::Cash, store.getInt(SV::Cash) + 50);
    }
    if (tag == "CrouchCollider") {
        SV::IsPlayerCrouch = true;
        SV::IsPlayerProne = false;
        SV::IsPlayerSprint = false;
    }
    if (tag == "JumpCollider") SV::IsPlayerJump = true;
    if (tag == "Apple") thing.setActive(false);
    if (tag == "CrouchRaycastCollider") {
        // Level 1 has a viewpoint of its own and all other level ids share the second; both use
        // the same angles.
        holdCamera(SV::levelId == 1 ? engine::Vec3(65.14f, 31.01f, 70.11f) : engine::Vec3(59.285f, 31.033f, -42.047f),
                   {12.428f, 180, 0});
    }
    if (tag == "ProneRaycastCollider") holdCamera({17.179f, 31.218f, -52.95f}, {12.428f, -90, 0});
    if (tag == "FinishPoint") {
        thing.setActive(false);
        // The mission controller wins the level only when it is told, and it
        // ignores the call once the flag is up: tell it first.
        if (MainScript* m = main.get()) m->LevelComplete(true);
        SV::LevelComplete = true;
        // The flags alone do not change the runner's pose, so the animator is moved from sprint to
        // idle here.
        if (auto* a = object().getComponent<engine::Animator>()) {
            a->SetBool("IsSprint", false);
            a->SetBool("IsIdle", true);
        }
    }
    if (tag == "SpikesCollider") {
        SV::SpikesHit = true;
        // Spikes that only set a flag would let the runner run on over them
        // as if they were not there: they end a race not yet decided.
        if (!SV::LevelComplete) SV::LevelFailed = true;
    }
}

void PlayerTrigger::onTriggerExit(engine::Collider& other) {
    const std::string& tag = other.object().tag();
    // Leaving returns the character to sprinting. The crouch flag needs no reset, since entering
    // the zone already cleared it.
    if (tag == "ProneCollider" && !SV::IsProneCollider) {
        log().info("Exit Prone Collider");
        SV::IsPlayerProne = false;
        SV::IsPlayerSprint = true;
    }
    if (tag == "CrouchCollider") {
        SV::IsPlayerCrouch = false;
        SV::IsPlayerSprint = true;
    }
    if (tag == "JumpCollider") SV::IsPlayerJump = false;
    // Only the follower is switched back on; the earlier camera pose is not restored here.
    if (tag == "CrouchRaycastCollider" || tag == "ProneRaycastCollider") follow(true);
}

void PlayerTrigger::reflect(engine::TypeBuilder<PlayerTrigger>& t) {
    t.name("PlayerTrigger")
        .base<engine::Component>()
        .field("mainCamera", &PlayerTrigger::mainCamera)
        .field("OneTime", &PlayerTrigger::OneTime)
        .field("main", &PlayerTrigger::main);
}

}  // namespace game
