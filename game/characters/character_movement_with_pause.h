// CharacterMovementWithPause: a patrolling figure that walks its route with
// the legacy clip player's "Walk" and strikes a combat idle pose at each
// waypoint: "Idle_Combat_Neck0" at 0, 2, 5, 7 and 10, "Idle_Combat_Shoulders"
// at 1, 3, 4, 6, 8, 9, 11 and 12, none from 13 on. Past the end a looping
// route starts over.
#pragma once

#include "game/characters/waypoint_patrol.h"

namespace engine {
class Animation;
}

namespace game {

class CharacterMovementWithPause : public WaypointPatrol {
public:
    void start() override;
    void update() override;

    // The pose clip of a waypoint index, or nullptr for none.
    static const char* poseClip(int index);

    static void reflect(engine::TypeBuilder<CharacterMovementWithPause>& t);

protected:
    void onStop() override;
    void onMove() override;

private:
    void play(const char* clip);
    engine::Ref<engine::Animation> m_clips;
};

}  // namespace game
