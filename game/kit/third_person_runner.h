// ThirdPersonRunner: the player's legs on the obstacle course. While the
// player has the controls and the level is not yet won, "Vertical" runs the
// character forward and "Horizontal" turns it; the posture zones' flags
// (StaticVariables.IsPlayerProne, IsPlayerCrouch, IsPlayerJump) reshape its
// capsule, set its speed and lift it over hurdles, and its Animator's
// booleans "IsSprint", "IsIdle", "IsProneForward", "IsCrouchWalk" and
// "IsJump" follow. While the runner is live it holds the first-person body
// still (kinematic), so the one set of controls moves one character, and
// keeps that body's crosshair off and the first-person HUD it names in
// `hiddenWhileRunning` (ammunition, targets, the attack and view buttons)
// hidden, however often the mission shows its panels again; the keys' help
// it names in `keysHelp` reads `keys`, the race's own.
#pragma once

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace engine {
class Text;
}

namespace game {

class ThirdPersonRunner : public engine::Component {
public:
    float runSpeed = 6;     // units per second, standing
    float crouchSpeed = 3;  // under a crouch zone's bar
    float proneSpeed = 1.5f;
    float turnSpeed = 120;  // degrees per second at full axis
    float jumpLift = 4;     // units per second up while in a jump zone
    float gravity = 20;
    engine::Ref<engine::SceneObject> firstPersonBody;
    std::vector<engine::Ref<engine::SceneObject>> hiddenWhileRunning;
    std::vector<engine::Ref<engine::Text>> keysHelp;
    std::string keys;

    // State.
    float fallSpeed = 0;

    void onEnable() override;
    void onDisable() override;
    void update() override;

    static void reflect(engine::TypeBuilder<ThirdPersonRunner>& t);

private:
    void holdBody(bool held);
    bool m_holding = false;
};

}  // namespace game
