// PlayerTrigger: what the third-person character of the obstacle course
// runs into. Posture zones ("ProneCollider", "CrouchCollider",
// "JumpCollider") raise IsPlayerProne, IsPlayerCrouch, IsPlayerJump and
// IsPlayerSprint for the character's movement; a coin ("Coin") is picked
// up for 50 cash; camera zones ("CrouchRaycastCollider",
// "ProneRaycastCollider") hold the follow camera at a fixed viewpoint
// while the character is inside; spikes ("SpikesCollider") raise SpikesHit
// and lose a race not yet won; the finish point ("FinishPoint") wins the level.
#pragma once

#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace game {

class MainScript;

class PlayerTrigger : public engine::Component {
public:
    engine::Ref<engine::SceneObject> mainCamera;  // carries the SmoothFollow
    bool OneTime = false;                         // carried
    engine::Ref<MainScript> main;                 // taken at start

    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

    static void reflect(engine::TypeBuilder<PlayerTrigger>& t);

private:
    void follow(bool on);
    void holdCamera(const engine::Vec3& position, const engine::Vec3& euler);
};

}  // namespace game
