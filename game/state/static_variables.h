// StaticVariables: the process-wide game state that scenes and components
// exchange while the game runs. Menus write the player's choices here,
// triggers raise mission flags, and the mission controllers read them every
// frame. Everything lives for the process; what must outlive it goes to the
// preference store (game/state/player_prf.h lists the keys).
//
// Main thread only, like everything that touches it.
#pragma once

#include <string>

#include "engine/core/object.h"

namespace engine {
class SceneObject;
class Time;
class TypeRegistry;
}  // namespace engine

namespace game {

// The one list of members: X(type, name, start-of-process value, Clear if
// Reset puts it back to that value, else Keep). The declarations, the
// defaults, Reset and the registration for scripts are all expanded from it,
// so a member added here is in every one of them and a member left out is in
// none. A macro because nothing else lets one line declare a static member
// and also enter it into a table.
#define COVERT_STATIC_VARIABLES(X)                                                                        \
    /* Choices and mission flags */                                                                       \
    X(int, levelId, 1, Keep) /* current level, 1-based; the level record is gameMenu[levelId - 1] */      \
    X(int, ControlId, 1, Keep)                                                                            \
    X(int, CharachterId, 0, Keep)                                                                         \
    X(int, ParkingCounter, 0, Clear)                                                                      \
    X(bool, LevelFailed, false, Clear)                                                                    \
    X(bool, MetalDetector, false, Clear)                                                                  \
    X(bool, DetectedInCam, false, Clear)                                                                  \
    X(bool, DetectedInLaserBeam, false, Clear)                                                            \
    X(bool, IsAnimationOn, false, Clear) /* a start animation or cut-scene runs: no crosshair */          \
    X(bool, IsTireRotate, false, Clear)                                                                   \
    X(bool, LevelComplete, false, Clear)                                                                  \
    X(bool, OneTime, false, Clear)                                                                        \
    X(int, CharacterPrice, 0, Keep)                                                                       \
    X(int, LevelPrice, 0, Keep)                                                                           \
    X(float, PlayerHealth, 0, Keep) /* the player's hit points, published every frame */                  \
    X(int, HitTargetCounter, 0, Clear)                                                                    \
    X(std::string, LevelPrefs, "Levels", Keep)                                                            \
    X(bool, Paused, false, Clear) /* play is paused or over */                                            \
    X(bool, TimeOver, false, Clear)                                                                       \
    X(bool, OneTime2, false, Clear)                                                                       \
    X(bool, SpikesHit, false, Clear)                                                                      \
    X(bool, SoldierDie, false, Clear)                                                                     \
    X(std::string, CharPrefs, "Chars", Keep)                                                              \
    X(std::string, Cash, "Cash", Keep)                                                                    \
    X(int, TotalTarget, 0, Keep)                                                                          \
    X(bool, DAttack, false, Clear)                                                                        \
    X(bool, DCanAttack, false, Keep)                                                                      \
    X(bool, Function, false, Clear) /* the player works on a device */                                    \
    X(bool, CanControl, false, Keep)                                                                      \
    X(bool, CivilianDead, false, Clear)                                                                   \
    X(engine::Ref<engine::SceneObject>, FunctionObj, nullptr, Keep) /* the device the use ray rests on */ \
    /* Carried: no behaviour of the game depends on these */                                              \
    X(int, CarId, 0, Keep)                                                                                \
    X(int, ModeId, 0, Keep)                                                                               \
    X(bool, RaceStart, false, Clear)                                                                      \
    X(bool, walking, false, Keep)                                                                         \
    X(int, PosOA, 0, Keep)                                                                                \
    X(int, PosOB, 0, Keep)                                                                                \
    X(int, PosPlayer, 0, Keep)                                                                            \
    X(float, CountDownTimer, 0, Keep)                                                                     \
    X(float, Da, 0, Keep)                                                                                 \
    X(float, Db, 0, Keep)                                                                                 \
    X(float, Dp, 0, Keep)                                                                                 \
    X(bool, RaycastHit, false, Clear)                                                                     \
    X(bool, ProneRaycastHit, false, Clear)                                                                \
    X(bool, IsPlayerCrouch, false, Clear)                                                                 \
    X(bool, IsPlayerProne, false, Clear)                                                                  \
    X(bool, IsPlayerSprint, false, Keep)                                                                  \
    X(bool, IsPlayerJump, false, Keep)                                                                    \
    X(bool, IsProneCollider, false, Keep)                                                                 \
    X(bool, IsDitchCollider, false, Keep)                                                                 \
    X(bool, InsideMud, false, Clear)                                                                      \
    X(bool, AnimON, false, Clear)                                                                         \
    X(bool, BulletEnd, false, Clear)                                                                      \
    X(bool, OpponentAWon, false, Clear)                                                                   \
    X(bool, OpponentBWon, false, Clear)                                                                   \
    X(int, TotalCheckPoints, 0, Keep)                                                                     \
    X(int, CheckPointsPicked, 0, Clear)                                                                   \
    X(int, TotalOpponents, 0, Keep)                                                                       \
    X(int, TotalPickUps, 0, Keep)                                                                         \
    X(int, PickedPickUps, 0, Keep)

class StaticVariables {
public:
    StaticVariables() = delete;

    enum class OnReset { Keep, Clear };

#define COVERT_DECLARE_STATIC(type, name, init, onReset) static type name;
    COVERT_STATIC_VARIABLES(COVERT_DECLARE_STATIC)
#undef COVERT_DECLARE_STATIC

    // Puts every member marked Clear back to its start-of-process value and
    // sets the time scale back to 1 (a pause leaves it at 0). The player's
    // choices, the prices, the key strings and the values that the next
    // mission's set-up overwrites itself (PlayerHealth, TotalTarget,
    // FunctionObj, ...) are left alone.
    static void Reset(engine::Time& time);

    // Every member back to its start-of-process value.
    static void RestoreDefaults();

    // Makes every member reachable as "StaticVariables.member".
    static void registerStatics(engine::TypeRegistry& registry);
};

}  // namespace game
