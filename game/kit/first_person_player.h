// FirstPersonPlayer: the player body's hit points, crosshair, use ray and
// death, and what they tell the mission through StaticVariables.
//
// Every frame, in this order:
//   1. PlayerHealth = hitPoints.
//   2. The use ray, from the centre of viewCamera's view, reachDistance
//      long, past the player's own colliders and through trigger volumes:
//        - nothing hit: Function cleared, FunctionObj null;
//        - an object tagged "Function" (a device): Function set unless
//          Paused, FunctionObj = that object (also while paused);
//        - anything else: both left as they are.
//   3. The crosshair shows while crosshairEnabled and none of
//      IsAnimationOn, Paused and Function is set and the ray is not on a
//      device.
//
// A hit from a point (ApplyDamageFrom) also records where it came from, for
// the HUD's damage flash and direction.
//
// Death, when hitPoints reach 0 (once): unless the mission is complete,
// SoldierDie and IsAnimationOn are set; a drowning also logs "Fail Level
// UnderWater" and switches cameraControl to third-person view.
#pragma once

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace engine {
class Camera;
class GUITexture;
}  // namespace engine

namespace game {

class CameraControl;

class FirstPersonPlayer : public engine::Behaviour {
public:
    float hitPoints = 100;
    float maximumHitPoints = 100;
    float reachDistance = 2.5f;
    engine::Ref<engine::Camera> viewCamera;
    engine::Ref<CameraControl> cameraControl;
    // The crosshair's switch (the mission turns it on with the controls),
    // and the picture it shows or hides.
    bool crosshairEnabled = false;
    engine::Ref<engine::GUITexture> crosshair;

    // State.
    bool crosshairShown = false;
    bool dead = false;
    bool crouching = false;  // set by the movement; guards see a crouching player less far
    int hitsTaken = 0;
    double lastHitTime = -1;  // game time of the last hit, -1 before any
    engine::Vec3 lastHitFrom{0};

    // Takes hit points (never below 0); the hit that reaches 0 kills.
    void ApplyDamage(float amount);
    // A hit by something at `from` (a guard's shot, a blast).
    void ApplyDamageFrom(float amount, const engine::Vec3& from);
    // Adds hit points up to the maximum; the dead stay dead.
    void HealPlayer(float amount);
    // Kills the player by drowning.
    void Drown();

    void update() override;

    static void reflect(engine::TypeBuilder<FirstPersonPlayer>& t);

private:
    void die(bool drowned);
    // True when the ray rests on a device.
    bool castUseRay();
};

}  // namespace game
