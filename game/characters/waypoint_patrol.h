// WaypointPatrol: the patrol step that every scripted walker shares (guards,
// race opponents, the stumbling sneaker, the crawler). A walker heads for
// waypoint[currentWaypoint] on the ground plane, turns towards it with
// easing, moves through its CharacterController, and stops within 0.3 of it
// for pauseDuration seconds of game time before taking the next one.
//
// The variants say what a stop and a step mean for their animation (onStop,
// onMove) and what happens past the last waypoint.
#pragma once

#include <vector>

#include "engine/core/object.h"
#include "engine/physics/character_controller.h"
#include "engine/scene/component.h"

namespace game {

class WaypointPatrol : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::SceneObject>> waypoint;
    float patrolSpeed = 3;  // units per second
    bool loop = true;
    float dampingLook = 6;
    float pauseDuration = 0;  // seconds at each waypoint
    float curTime = 0;        // game time the current stop began; 0 while moving
    int currentWaypoint = 0;
    engine::Ref<engine::CharacterController> character;

    void start() override;

    // Straight-line distance (height included) to the last waypoint; 0
    // without waypoints.
    float distanceToLastWaypoint() const;

    template <class T>
    static void reflectPatrol(engine::TypeBuilder<T>& t) {
        t.field("waypoint", &WaypointPatrol::waypoint)
            .field("patrolSpeed", &WaypointPatrol::patrolSpeed)
            .field("loop", &WaypointPatrol::loop)
            .field("dampingLook", &WaypointPatrol::dampingLook)
            .field("pauseDuration", &WaypointPatrol::pauseDuration)
            .field("curTime", &WaypointPatrol::curTime)
            .field("currentWaypoint", &WaypointPatrol::currentWaypoint)
            .field("character", &WaypointPatrol::character);
    }

protected:
    // One frame of the route towards waypoint[currentWaypoint], which must
    // exist: arrive and stop, or turn and move.
    void patrolStep();
    // The first frame of a stop at a waypoint.
    virtual void onStop() {}
    // Every frame of a step towards a waypoint, before the turn and the move.
    virtual void onMove() {}

private:
    bool m_reportedNoController = false;
};

}  // namespace game
