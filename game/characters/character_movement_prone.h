// CharacterMovementProne: the race opponent that crawls its route on its
// belly ("ProneForward") and, past the last waypoint, stands up: "ProneToStand",
// then after 4.16 s "Cheer" for 10 s and "HumanoidIdle" when it has won,
// "HumanoidIdle" when nobody has, and nothing when the other opponent won.
// It logs "Inside Losing Condition..." every frame it is within 0.5 of its
// last waypoint. Waits are in game time.
#pragma once

#include "engine/time/routine.h"
#include "game/characters/waypoint_patrol.h"

namespace engine {
class Animator;
}

namespace game {

class CharacterMovementProne : public WaypointPatrol {
public:
    bool OpponentA = false;
    float DistLastCheck = 0;

    void start() override;
    void update() override;

    engine::Routine StandUpAndCheer();
    engine::Routine StandUp();

    static void reflect(engine::TypeBuilder<CharacterMovementProne>& t);

protected:
    void onMove() override;

private:
    void play(const char* state);
    void startEnding();
    engine::Ref<engine::Animator> m_animator;
};

}  // namespace game
