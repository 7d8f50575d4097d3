/*
 * Moves a crawling race opponent along its route and hands over to a timed routine once the route
 * is done. update publishes the remaining distance, steps the patrol and calls startEnding in the
 * step that passes the last waypoint. From then on the ending runs as a coroutine beside update.
 */
#include "game/characters/character_movement_prone.h"

#include "engine/components/animator.h"
#include "engine/core/log.h"
#include "engine/scene/scene_object.h"
#include "game/state/static_variables.h"

namespace game {

using SV = StaticVariables;

void CharacterMovementProne::start() {
    WaypointPatrol::start();
    m_animator = object().getComponent<engine::Animator>();
    if (!m_animator) log().error(object().path() + ": CharacterMovementProne has no Animator to play its states on");
}

void CharacterMovementProne::update() {
    // Measured before the patrol step, so the shared Da or Db holds the distance from the start of
    // this update.
    DistLastCheck = distanceToLastWaypoint();
    (OpponentA ? SV::Da : SV::Db) = DistLastCheck;
    if (DistLastCheck < 0.5f) log().info("Inside Losing Condition...");

    int count = int(waypoint.size());
    if (currentWaypoint < count) {
        patrolStep();
        if (currentWaypoint == count) startEnding();
    } else if (loop) {
        currentWaypoint = 0;
    }
}

void CharacterMovementProne::onMove() { play("ProneForward"); }

void CharacterMovementProne::startEnding() {
    // The win flags are read once, as the route ends. A win recorded later does not change an
    // ending that has already started.
    bool own = OpponentA ? SV::OpponentAWon : SV::OpponentBWon;
    if (own)
        startRoutine(StandUpAndCheer(), "StandUpAndCheer");
    else if (!SV::OpponentAWon && !SV::OpponentBWon)
        startRoutine(StandUp(), "StandUp");
}

engine::Routine CharacterMovementProne::StandUpAndCheer() {
    play("ProneToStand");
    // The wait gives ProneToStand its time before the next state replaces it. Counted from the
    // start of the routine, Cheer begins at 4.16 s and HumanoidIdle at 14.16 s.
    co_await engine::Wait{4.16f};
    play("Cheer");
    co_await engine::Wait{10.0f};
    play("HumanoidIdle");
}

engine::Routine CharacterMovementProne::StandUp() {
    play("ProneToStand");
    co_await engine::Wait{4.16f};
    play("HumanoidIdle");
}

void CharacterMovementProne::play(const char* state) {
    if (engine::Animator* a = m_animator.get()) a->Play(state);
}

void CharacterMovementProne::reflect(engine::TypeBuilder<CharacterMovementProne>& t) {
    t.name("CharacterMovementProne").base<engine::Behaviour>();
    reflectPatrol(t);
    t.field("OpponentA", &CharacterMovementProne::OpponentA)
        .field("DistLastCheck", &CharacterMovementProne::DistLastCheck)
        .op("StandUpAndCheer", &CharacterMovementProne::StandUpAndCheer)
        .op("StandUp", &CharacterMovementProne::StandUp);
}

}  // namespace game
