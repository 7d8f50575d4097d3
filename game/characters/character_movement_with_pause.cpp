/*
 * Walks a patrol route with clips from an Animation component instead of Animator states. update
 * only steps or restarts the route; the clips are chosen in onMove and onStop, which the patrol
 * base declares as hooks.
 */
#include "game/characters/character_movement_with_pause.h"

#include "engine/components/animation.h"
#include "engine/core/log.h"
#include "engine/scene/scene_object.h"

namespace game {

void CharacterMovementWithPause::start() {
    WaypointPatrol::start();
    m_clips = object().getComponent<engine::Animation>();
    if (!m_clips) log().error(object().path() + ": CharacterMovementWithPause has no Animation to play its clips on");
}

void CharacterMovementWithPause::update() {
    if (currentWaypoint < int(waypoint.size()))
        patrolStep();
    else if (loop)
        currentWaypoint = 0;
}

// Chosen by position in the route, not by anything stored on the waypoint. The result points to a
// string literal, so callers never free it.
const char* CharacterMovementWithPause::poseClip(int index) {
    switch (index) {
        case 0:
        case 2:
        case 5:
        case 7:
        case 10:
            return "Idle_Combat_Neck0";
        case 1:
        case 3:
        case 4:
        case 6:
        case 8:
        case 9:
        case 11:
        case 12:
            return "Idle_Combat_Shoulders";
        default:
            return nullptr;
    }
}

void CharacterMovementWithPause::onStop() {
    // A null pose skips the play call, so this hook leaves the current clip alone: index 2 asks
    // for Idle_Combat_Neck0, while index 13 asks for nothing.
    if (const char* pose = poseClip(currentWaypoint)) play(pose);
}

void CharacterMovementWithPause::onMove() { play("Walk"); }

void CharacterMovementWithPause::play(const char* clip) {
    if (engine::Animation* a = m_clips.get()) a->Play(clip);
}

void CharacterMovementWithPause::reflect(engine::TypeBuilder<CharacterMovementWithPause>& t) {
    t.name("CharacterMovementWithPause").base<engine::Behaviour>();
    reflectPatrol(t);
}

}  // namespace game
