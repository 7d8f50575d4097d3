// OpponentTrigger: how a race opponent takes the obstacle course's zones.
// A crawl zone ("ProneCollider") lays it flat (a low capsule, speed 1), a
// crouch zone ("CrouchCollider") bends it (speed 2), leaving either stands
// it up again at sprint speed 2.5; a jump zone ("JumpCollider") switches its
// motor off and lifts it 2 units a second while it is inside; the finish
// point ("FinishPoint") stops its patrol. Each change sets the Animator's
// posture booleans ("IsSprint", "IsProneForward", "IsCrouchWalk",
// "IsJump", "IsIdle").
// The first opponent over the finish line while the runner is still on the
// course wins the race (OpponentAWon or OpponentBWon) and the mission is
// lost: a race the player can lose to a rival and still win later is no
// race.
#pragma once

#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace engine {
class CharacterController;
}

namespace game {

class CharacterMovement;

class OpponentTrigger : public engine::Component {
public:
    engine::Ref<engine::CharacterController> controller;  // taken at start
    engine::Ref<CharacterMovement> characterMovementScript;

    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

    static void reflect(engine::TypeBuilder<OpponentTrigger>& t);

private:
    void posture(const char* clear, const char* set);
    void speed(float patrolSpeed);
    void capsule(float height, float radius, const engine::Vec3& center);
    void motor(bool on);
};

}  // namespace game
