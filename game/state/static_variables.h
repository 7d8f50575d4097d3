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

class StaticVariables {
public:
    StaticVariables() = delete;

    // Choices and mission flags, in declaration order of the game's table.
    static int levelId;  // current level, 1-based; the level record is gameMenu[levelId - 1]
    static int ControlId;
    static int CharachterId;
    static int ParkingCounter;
    static bool LevelFailed;
    static bool MetalDetector;
    static bool DetectedInCam;
    static bool DetectedInLaserBeam;
    static bool IsAnimationOn;  // a start animation or cut-scene runs: no crosshair
    static bool IsTireRotate;
    static bool LevelComplete;
    static bool OneTime;
    static int CharacterPrice;
    static int LevelPrice;
    static float PlayerHealth;  // the player's hit points, published every frame
    static int HitTargetCounter;
    static std::string LevelPrefs;
    static bool Paused;  // play is paused or over
    static bool TimeOver;
    static bool OneTime2;
    static bool SpikesHit;
    static bool SoldierDie;
    static std::string CharPrefs;
    static std::string Cash;
    static int TotalTarget;
    static bool DAttack;
    static bool DCanAttack;
    static bool Function;  // the player works on a device
    static bool CanControl;
    static bool CivilianDead;
    static engine::Ref<engine::SceneObject> FunctionObj;  // the device the use ray rests on

    // Carried: no behaviour of the game depends on these.
    static int CarId;
    static int ModeId;
    static bool RaceStart;
    static bool walking;
    static int PosOA;
    static int PosOB;
    static int PosPlayer;
    static float CountDownTimer;
    static float Da;
    static float Db;
    static float Dp;
    static bool RaycastHit;
    static bool ProneRaycastHit;
    static bool IsPlayerCrouch;
    static bool IsPlayerProne;
    static bool IsPlayerSprint;
    static bool IsPlayerJump;
    static bool IsProneCollider;
    static bool IsDitchCollider;
    static bool InsideMud;
    static bool AnimON;
    static bool BulletEnd;
    static bool OpponentAWon;
    static bool OpponentBWon;
    static int TotalCheckPoints;
    static int CheckPointsPicked;
    static int TotalOpponents;
    static int TotalPickUps;
    static int PickedPickUps;

    // Clears the per-mission flags and counters and sets the time scale back
    // to 1 (a pause leaves it at 0). Leaves the choices, prices, key
    // strings, PlayerHealth, TotalTarget, DCanAttack, CanControl,
    // FunctionObj, IsPlayerSprint and IsPlayerJump alone.
    static void Reset(engine::Time& time);

    // Every member back to its start-of-process value.
    static void RestoreDefaults();

    // Makes every member reachable as "StaticVariables.member".
    static void registerStatics(engine::TypeRegistry& registry);
};

}  // namespace game
