/*
 * Reacts to the tag of each trigger volume the opponent touches: entering a zone applies a
 * posture, speed and capsule, and leaving it puts the sprint values back. The jump zone also works
 * on every contact in between, moving the controller directly. Crossing the finish writes the race
 * result into the static flags of StaticVariables, which are also read first so that an outcome
 * already decided stands.
 */
#include "game/missions/stealth/opponent_trigger.h"

#include "engine/components/animator.h"
#include "engine/physics/character_controller.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "game/characters/character_movement.h"
#include "game/kit/character_motor.h"
#include "game/state/static_variables.h"

namespace game {

void OpponentTrigger::start() {
    controller = object().getComponent<engine::CharacterController>();
    characterMovementScript = object().getComponent<CharacterMovement>();
}

// Clears just the one boolean it is given, so the caller must name the posture being left; any
// other posture boolean keeps its value.
void OpponentTrigger::posture(const char* clear, const char* set) {
    if (auto* a = object().getComponent<engine::Animator>()) {
        a->SetBool(clear, false);
        a->SetBool(set, true);
    }
}

void OpponentTrigger::speed(float patrolSpeed) {
    if (CharacterMovement* m = characterMovementScript.get()) m->patrolSpeed = patrolSpeed;
}

// The centre moves with the height so that the feet stay near the object's origin: crouching gives
// 0.55 - 1/2 = 0.05, standing 0.94 - 1.8/2 = 0.04.
void OpponentTrigger::capsule(float height, float radius, const engine::Vec3& center) {
    if (engine::CharacterController* c = controller.get()) {
        c->setHeight(height);
        c->setRadius(radius);
        c->setCenter(center);
    }
}

void OpponentTrigger::motor(bool on) {
    if (auto* m = object().getComponent<CharacterMotor>()) m->setEnabled(on);
}

void OpponentTrigger::onTriggerEnter(engine::Collider& other) {
    const std::string& tag = other.object().tag();
    if (tag == "ProneCollider") {
        posture("IsSprint", "IsProneForward");
        speed(1);
        capsule(0.1f, 0.4f, {0, 0.35f, 0});
    } else if (tag == "JumpCollider") {
        posture("IsSprint", "IsJump");
        motor(false);
    } else if (tag == "CrouchCollider") {
        posture("IsSprint", "IsCrouchWalk");
        speed(2);
        capsule(1, 0.5f, {0, 0.55f, 0});
    } else if (tag == "FinishPoint") {
        posture("IsSprint", "IsIdle");
        CharacterMovement* m = characterMovementScript.get();
        // Comes before the outcome check, so an opponent arriving after the race is decided stops
        // as well.
        if (m) m->setEnabled(false);
        using SV = StaticVariables;
        if (SV::LevelComplete || SV::LevelFailed || SV::OpponentAWon || SV::OpponentBWon) return;
        (m && m->OpponentA ? SV::OpponentAWon : SV::OpponentBWon) = true;
        SV::LevelFailed = true;
    }
}

void OpponentTrigger::onTriggerStay(engine::Collider& other) {
    if (other.object().tag() != "JumpCollider") return;
    // Contacts arrive once per fixed step, so the lift is per fixed step too.
    if (engine::CharacterController* c = controller.get()) c->Move(engine::math::kUp * 2.0f * time().fixedDeltaTime());
}

// The finish point has no branch here, so an opponent that has arrived stays idle with its patrol
// off even if it leaves the volume.
void OpponentTrigger::onTriggerExit(engine::Collider& other) {
    const std::string& tag = other.object().tag();
    if (tag == "ProneCollider") {
        posture("IsProneForward", "IsSprint");
        speed(2.5f);
        capsule(1.8f, 0.2f, {0, 0.94f, 0});
    } else if (tag == "JumpCollider") {
        posture("IsJump", "IsSprint");
        motor(true);
    } else if (tag == "CrouchCollider") {
        posture("IsCrouchWalk", "IsSprint");
        speed(2.5f);
        capsule(1.8f, 0.2f, {0, 0.94f, 0});
    }
}

void OpponentTrigger::reflect(engine::TypeBuilder<OpponentTrigger>& t) {
    t.name("OpponentTrigger")
        .base<engine::Component>()
        .field("controller", &OpponentTrigger::controller)
        .field("characterMovementScript", &OpponentTrigger::characterMovementScript);
}

}  // namespace game
