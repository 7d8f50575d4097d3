// NpcDamage: the hit points of a non-player character (a guard, a
// civilian). A hit above headHeight (over the object's feet) is a head shot
// and counts headMultiplier times. The hit that brings the points to 0 kills
// it, once: its first child loses its tag (so markers and arrows stop
// pointing at it), onDie runs, its walking and fighting stop, and it falls:
// the Animator (when it has one) gets "IsDead" and the state "Death", the
// clip player plays "Death" when it holds one, and with fallBody the
// "Model" child tips over onto the floor. The body stays where it fell (a
// corpse in a camera's sight still counts).
#pragma once

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_event.h"

namespace game {

class NpcDamage : public engine::Behaviour {
public:
    float hitPoints = 100;
    float headHeight = 1.45f;
    float headMultiplier = 2;
    bool fallBody = true;
    float fallTime = 0.6f;
    engine::SceneEvent onDie;

    // State.
    bool dead = false;
    int hits = 0;
    int headShots = 0;
    bool fallen = false;           // the body lies on the floor
    float maxHitPoints = 0;        // the points it started with
    engine::Vec3 lastAttacker{0};  // where the last damage came from

    // Takes hit points (never below 0); nothing once dead.
    void ApplyDamage(float amount);
    // A hit at `point` by something at `from`: the head counts more.
    void ApplyDamageAt(float amount, const engine::Vec3& point, const engine::Vec3& from);
    bool isHead(const engine::Vec3& point) const;

    void awake() override;

    static void reflect(engine::TypeBuilder<NpcDamage>& t);

private:
    void die();
    engine::Routine Fall();
};

}  // namespace game
