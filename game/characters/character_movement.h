// CharacterMovement: a scripted walker that plays states on its Animator:
// runners and walkers, sneakers, the stumbling sneaker that falls once on
// its route, and the race opponents with their ending.
//
// Every frame:
//   1. the stumbling sneaker (DagmagataBacha) logs its fall index, pause and
//      current index;
//   2. the distance to the last waypoint goes to DistLastCheck and to Da
//      (OpponentA) or Db;
//   3. the patrol step (game/characters/waypoint_patrol.h) while waypoints
//      are left, then the end pose in the frame the last one is passed; past
//      the end a looping route starts over.
// States: "HumanoidRun" (not WalkingCharacter), "HumanoidWalk", "SneakWalk"
// (SneakingCharacter), "Fall" at every stop and during the sneaker's fall,
// and at the end "Cheer" (this opponent won), "HumanoidIdle" (nobody won)
// or nothing (the other one won).
#pragma once

#include <string>

#include "engine/time/routine.h"
#include "game/characters/waypoint_patrol.h"

namespace engine {
class Animator;
}

namespace game {

class CharacterMovement : public WaypointPatrol {
public:
    int FallIndex = 0;  // drawn at start: 2, 3 or 4
    bool WalkingCharacter = false;
    bool SneakingCharacter = false;
    bool DagmagataBacha = false;  // the stumbling sneaker
    bool OpponentA = false;
    bool IndexPlusOnlyOnce = false;  // the fall has advanced the route
    float DistLastCheck = 0;

    void start() override;
    void update() override;

    // Waits 5.33 s, then moves the route on by one waypoint, once per
    // character however often it is started.
    engine::Routine FallRoutine();

    static void reflect(engine::TypeBuilder<CharacterMovement>& t);

protected:
    void onStop() override;
    void onMove() override;

private:
    void play(const std::string& state);
    void playEndPose();

    engine::Ref<engine::Animator> m_animator;
    bool m_fallPending = false;
};

}  // namespace game
