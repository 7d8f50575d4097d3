// FPSPlayerTrigger: what the first-person player walks into. A surveillance
// camera's cone ("DetectedInCam"), a laser beam ("DetectedInLaserBeam") or a
// metal detector ("MetalDetector") freezes the player (its Rigidbody turns
// kinematic) and, unless the level is won, fails the mission through
// LevelFailed and its own flag, which the controller turns into the
// messages. A key card ("PickCard") is switched off and raises the level's
// card event: in level 5 the player stays frozen, in level 6 only for the
// moment of the pickup.
#pragma once

#include "engine/core/object.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_event.h"

namespace game {

class MainScript;

class FPSPlayerTrigger : public engine::Component {
public:
    engine::Ref<MainScript> main;  // taken at start
    engine::SceneEvent CardPickedL5;
    engine::SceneEvent CardPickedL6;
    engine::SceneEvent CardPickedL9;
    engine::SceneEvent CardPickedL10;

    void start() override;
    void onTriggerEnter(engine::Collider& other) override;

    static void reflect(engine::TypeBuilder<FPSPlayerTrigger>& t);

private:
    void freeze(bool frozen);
    void detected(bool& flag);
};

}  // namespace game
