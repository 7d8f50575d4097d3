/*
 * Drives a waypoint walker and picks the Animator state that goes with each phase of its route.
 * update publishes the remaining distance and then runs the inherited patrol step, while onMove
 * and onStop choose the state to play. For the stumbling sneaker, onMove also starts FallRoutine,
 * which later moves the shared currentWaypoint on by itself. The win flags in StaticVariables
 * decide the ending.
 */
#include "game/characters/character_movement.h"

#include <cstdio>
#include <string>

#include "engine/components/animator.h"
#include "engine/core/log.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "game/state/static_variables.h"

namespace game {

using SV = StaticVariables;

namespace {
// A number as the console shows it: 0, 1.5, 0.25 (no trailing zeros).
std::string shortNumber(float value) {
    char text[32];
    // %g keeps six significant digits, so 1.23456789 gives 1.23457, and from a million up it
    // switches to exponent form, as in 1e+06.
    std::snprintf(text, sizeof text, "%g", double(value));
    return text;
}
// The states it plays, made once: a walker asks for its state every frame.
const std::string kRun = "HumanoidRun", kWalk = "HumanoidWalk", kSneak = "SneakWalk", kFall = "Fall", kCheer = "Cheer",
                  kIdle = "HumanoidIdle";
}  // namespace

void CharacterMovement::start() {
    // The draw replaces whatever was set through the reflected FallIndex field before start.
    FallIndex = world().random().range(2, 5);
    WaypointPatrol::start();
    m_animator = object().getComponent<engine::Animator>();
    if (!m_animator) log().error(object().path() + ": CharacterMovement has no Animator to play its states on");
}

void CharacterMovement::update() {
    if (DagmagataBacha) {
        log().info("Fall Index : " + std::to_string(FallIndex));
        log().info("Pause Duration : " + shortNumber(pauseDuration));
        log().info("Current Index : " + std::to_string(currentWaypoint));
    }
    DistLastCheck = distanceToLastWaypoint();
    (OpponentA ? SV::Da : SV::Db) = DistLastCheck;

    int count = int(waypoint.size());
    if (currentWaypoint < count) {
        patrolStep();
        // The index was below count before the step, so equality means this step passed the last
        // waypoint: with 4 waypoints, it went from 3 to 4.
        if (currentWaypoint == count) playEndPose();
    } else if (loop) {
        // The restart takes an update of its own; the patrol step runs again from the next one.
        currentWaypoint = 0;
    }
}

void CharacterMovement::onStop() { play(kFall); }

void CharacterMovement::onMove() {
    if (!WalkingCharacter) {
        play(kRun);
    } else if (!SneakingCharacter) {
        play(kWalk);
    } else if (!DagmagataBacha || currentWaypoint != FallIndex) {
        play(kSneak);
    } else {
        play(kFall);
        patrolSpeed = 0.5f;
        // One pending fall is enough: a second one could only repeat what
        // the first does, and the sneaker asks every frame of its fall.
        if (!m_fallPending && !IndexPlusOnlyOnce) startRoutine(FallRoutine(), "FallRoutine");
    }
}

engine::Routine CharacterMovement::FallRoutine() {
    m_fallPending = true;
    co_await engine::Wait{5.33f};
    m_fallPending = false;
    // Tested after the wait because FallRoutine is also exposed as an op, so two runs can overlap.
    // The first to get here moves the route on, say from 3 to 4, and the other changes nothing.
    if (!IndexPlusOnlyOnce) {
        IndexPlusOnlyOnce = true;
        currentWaypoint += 1;
    }
}

void CharacterMovement::playEndPose() {
    // The walker's own flag is tested first, so it cheers even if both flags are set.
    bool own = OpponentA ? SV::OpponentAWon : SV::OpponentBWon;
    if (own)
        play(kCheer);
    else if (!SV::OpponentAWon && !SV::OpponentBWon)
        play(kIdle);
}

void CharacterMovement::play(const std::string& state) {
    // start has already reported a missing Animator, so requests without one are dropped quietly
    // here.
    if (engine::Animator* a = m_animator.get()) a->Play(state);
}

void CharacterMovement::reflect(engine::TypeBuilder<CharacterMovement>& t) {
    t.name("CharacterMovement").base<engine::Behaviour>();
    reflectPatrol(t);
    t.field("FallIndex", &CharacterMovement::FallIndex)
        .field("WalkingCharacter", &CharacterMovement::WalkingCharacter)
        .field("SneakingCharacter", &CharacterMovement::SneakingCharacter)
        .field("DagmagataBacha", &CharacterMovement::DagmagataBacha)
        .field("OpponentA", &CharacterMovement::OpponentA)
        .field("IndexPlusOnlyOnce", &CharacterMovement::IndexPlusOnlyOnce)
        .field("DistLastCheck", &CharacterMovement::DistLastCheck)
        .op("FallRoutine", &CharacterMovement::FallRoutine);
}

}  // namespace game
