/*
 * Sorts what the player touches by tag into detections and card pickups. A detection sets shared
 * flags and starts no fail sequence itself; MainScript::checkForFailure reads them on a later
 * check and picks the message.
 */
#include "game/missions/stealth/fps_player_trigger.h"

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "game/missions/stealth/main_script.h"
#include "game/state/static_variables.h"

namespace game {

using SV = StaticVariables;

void FPSPlayerTrigger::start() { main = MainScript::Instance(world()); }

void FPSPlayerTrigger::freeze(bool frozen) {
    // The body may sit on this object or above it; without one the call has no effect.
    if (auto* body = object().getComponentInParent<engine::Rigidbody>()) body->isKinematic = frozen;
}

void FPSPlayerTrigger::detected(bool& flag) {
    freeze(true);
    // The freeze above still applies after a win, but a completed level can no longer be marked as
    // failed.
    if (SV::LevelComplete) return;
    SV::LevelFailed = true;
    // Needed together with LevelFailed: on that flag alone checkForFailure finds no cause and
    // starts nothing.
    flag = true;
}

void FPSPlayerTrigger::onTriggerEnter(engine::Collider& other) {
    engine::SceneObject& thing = other.object();
    const std::string& tag = thing.tag();
    if (tag == "MetalDetector") {
        detected(SV::MetalDetector);
    } else if (tag == "DetectedInCam") {
        detected(SV::DetectedInCam);
    } else if (tag == "DetectedInLaserBeam") {
        detected(SV::DetectedInLaserBeam);
    } else if (tag == "PickCard") {
        // Switched off before the event is raised, and in every level, also those without a card
        // event.
        thing.setActive(false);
        switch (SV::levelId) {
            case 5:
                // No unfreeze follows here, so the player stays held after the event returns.
                freeze(true);
                CardPickedL5.invoke();
                break;
            case 6:
                freeze(true);
                CardPickedL6.invoke();
                // Released as soon as the event's handlers return.
                freeze(false);
                break;
            case 9:
                CardPickedL9.invoke();
                break;
            case 10:
                CardPickedL10.invoke();
                break;
            default:
                break;
        }
    }
}

void FPSPlayerTrigger::reflect(engine::TypeBuilder<FPSPlayerTrigger>& t) {
    t.name("FPSPlayerTrigger")
        .base<engine::Component>()
        .field("main", &FPSPlayerTrigger::main)
        .field("CardPickedL5", &FPSPlayerTrigger::CardPickedL5)
        .field("CardPickedL6", &FPSPlayerTrigger::CardPickedL6)
        .field("CardPickedL9", &FPSPlayerTrigger::CardPickedL9)
        .field("CardPickedL10", &FPSPlayerTrigger::CardPickedL10);
}

}  // namespace game
