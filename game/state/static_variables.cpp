#include "game/state/static_variables.h"

#include "engine/reflect/registry.h"
#include "engine/scene/scene_object.h"
#include "engine/time/time.h"

namespace game {

// The members are defined without values: RestoreDefaults is the one place
// that knows them, and it runs once at static initialisation (below) so that
// a test, or a second run in the same process, can return to them.
int StaticVariables::levelId;
int StaticVariables::ControlId;
int StaticVariables::CharachterId;
int StaticVariables::ParkingCounter;
bool StaticVariables::LevelFailed;
bool StaticVariables::MetalDetector;
bool StaticVariables::DetectedInCam;
bool StaticVariables::DetectedInLaserBeam;
bool StaticVariables::IsAnimationOn;
bool StaticVariables::IsTireRotate;
bool StaticVariables::LevelComplete;
bool StaticVariables::OneTime;
int StaticVariables::CharacterPrice;
int StaticVariables::LevelPrice;
float StaticVariables::PlayerHealth;
int StaticVariables::HitTargetCounter;
std::string StaticVariables::LevelPrefs;
bool StaticVariables::Paused;
bool StaticVariables::TimeOver;
bool StaticVariables::OneTime2;
bool StaticVariables::SpikesHit;
bool StaticVariables::SoldierDie;
std::string StaticVariables::CharPrefs;
std::string StaticVariables::Cash;
int StaticVariables::TotalTarget;
bool StaticVariables::DAttack;
bool StaticVariables::DCanAttack;
bool StaticVariables::Function;
bool StaticVariables::CanControl;
bool StaticVariables::CivilianDead;
engine::Ref<engine::SceneObject> StaticVariables::FunctionObj;
int StaticVariables::CarId;
int StaticVariables::ModeId;
bool StaticVariables::RaceStart;
bool StaticVariables::walking;
int StaticVariables::PosOA;
int StaticVariables::PosOB;
int StaticVariables::PosPlayer;
float StaticVariables::CountDownTimer;
float StaticVariables::Da;
float StaticVariables::Db;
float StaticVariables::Dp;
bool StaticVariables::RaycastHit;
bool StaticVariables::ProneRaycastHit;
bool StaticVariables::IsPlayerCrouch;
bool StaticVariables::IsPlayerProne;
bool StaticVariables::IsPlayerSprint;
bool StaticVariables::IsPlayerJump;
bool StaticVariables::IsProneCollider;
bool StaticVariables::IsDitchCollider;
bool StaticVariables::InsideMud;
bool StaticVariables::AnimON;
bool StaticVariables::BulletEnd;
bool StaticVariables::OpponentAWon;
bool StaticVariables::OpponentBWon;
int StaticVariables::TotalCheckPoints;
int StaticVariables::CheckPointsPicked;
int StaticVariables::TotalOpponents;
int StaticVariables::TotalPickUps;
int StaticVariables::PickedPickUps;

void StaticVariables::RestoreDefaults() {
    levelId = 1;
    ControlId = 1;
    CharachterId = 0;
    ParkingCounter = 0;
    LevelFailed = false;
    MetalDetector = false;
    DetectedInCam = false;
    DetectedInLaserBeam = false;
    IsAnimationOn = false;
    IsTireRotate = false;
    LevelComplete = false;
    OneTime = false;
    CharacterPrice = 0;
    LevelPrice = 0;
    PlayerHealth = 0;
    HitTargetCounter = 0;
    LevelPrefs = "Levels";
    Paused = false;
    TimeOver = false;
    OneTime2 = false;
    SpikesHit = false;
    SoldierDie = false;
    CharPrefs = "Chars";
    Cash = "Cash";
    TotalTarget = 0;
    DAttack = false;
    DCanAttack = false;
    Function = false;
    CanControl = false;
    CivilianDead = false;
    FunctionObj = nullptr;
    CarId = 0;
    ModeId = 0;
    RaceStart = false;
    walking = false;
    PosOA = PosOB = PosPlayer = 0;
    CountDownTimer = Da = Db = Dp = 0;
    RaycastHit = false;
    ProneRaycastHit = false;
    IsPlayerCrouch = IsPlayerProne = IsPlayerSprint = IsPlayerJump = false;
    IsProneCollider = IsDitchCollider = false;
    InsideMud = AnimON = BulletEnd = false;
    OpponentAWon = OpponentBWon = false;
    TotalCheckPoints = CheckPointsPicked = 0;
    TotalOpponents = TotalPickUps = PickedPickUps = 0;
}

namespace {
// After every definition above in this file, so the strings exist first.
const bool kDefaultsRestored = (StaticVariables::RestoreDefaults(), true);
}  // namespace

void StaticVariables::Reset(engine::Time& time) {
    DetectedInLaserBeam = false;
    MetalDetector = false;
    DetectedInCam = false;
    CivilianDead = false;
    Function = false;
    DAttack = false;
    SoldierDie = false;
    InsideMud = false;
    TimeOver = false;
    BulletEnd = false;
    SpikesHit = false;
    OpponentBWon = false;
    OpponentAWon = false;
    RaceStart = false;
    AnimON = false;
    CheckPointsPicked = 0;
    Paused = false;
    OneTime = false;
    OneTime2 = false;
    LevelComplete = false;
    RaycastHit = false;
    IsPlayerProne = false;
    IsPlayerCrouch = false;
    ProneRaycastHit = false;
    LevelFailed = false;
    IsAnimationOn = false;
    IsTireRotate = false;
    ParkingCounter = 0;
    time.setTimeScale(1);
    HitTargetCounter = 0;
}

void StaticVariables::registerStatics(engine::TypeRegistry& r) {
    (void)kDefaultsRestored;
    const std::string c = "StaticVariables";
    r.addStatic(c, "levelId", &levelId);
    r.addStatic(c, "ControlId", &ControlId);
    r.addStatic(c, "CharachterId", &CharachterId);
    r.addStatic(c, "ParkingCounter", &ParkingCounter);
    r.addStatic(c, "LevelFailed", &LevelFailed);
    r.addStatic(c, "MetalDetector", &MetalDetector);
    r.addStatic(c, "DetectedInCam", &DetectedInCam);
    r.addStatic(c, "DetectedInLaserBeam", &DetectedInLaserBeam);
    r.addStatic(c, "IsAnimationOn", &IsAnimationOn);
    r.addStatic(c, "IsTireRotate", &IsTireRotate);
    r.addStatic(c, "LevelComplete", &LevelComplete);
    r.addStatic(c, "OneTime", &OneTime);
    r.addStatic(c, "CharacterPrice", &CharacterPrice);
    r.addStatic(c, "LevelPrice", &LevelPrice);
    r.addStatic(c, "PlayerHealth", &PlayerHealth);
    r.addStatic(c, "HitTargetCounter", &HitTargetCounter);
    r.addStatic(c, "LevelPrefs", &LevelPrefs);
    r.addStatic(c, "Paused", &Paused);
    r.addStatic(c, "TimeOver", &TimeOver);
    r.addStatic(c, "OneTime2", &OneTime2);
    r.addStatic(c, "SpikesHit", &SpikesHit);
    r.addStatic(c, "SoldierDie", &SoldierDie);
    r.addStatic(c, "CharPrefs", &CharPrefs);
    r.addStatic(c, "Cash", &Cash);
    r.addStatic(c, "TotalTarget", &TotalTarget);
    r.addStatic(c, "DAttack", &DAttack);
    r.addStatic(c, "DCanAttack", &DCanAttack);
    r.addStatic(c, "Function", &Function);
    r.addStatic(c, "CanControl", &CanControl);
    r.addStatic(c, "CivilianDead", &CivilianDead);
    r.addStatic(c, "FunctionObj", &FunctionObj);
    r.addStatic(c, "CarId", &CarId);
    r.addStatic(c, "ModeId", &ModeId);
    r.addStatic(c, "RaceStart", &RaceStart);
    r.addStatic(c, "walking", &walking);
    r.addStatic(c, "PosOA", &PosOA);
    r.addStatic(c, "PosOB", &PosOB);
    r.addStatic(c, "PosPlayer", &PosPlayer);
    r.addStatic(c, "CountDownTimer", &CountDownTimer);
    r.addStatic(c, "Da", &Da);
    r.addStatic(c, "Db", &Db);
    r.addStatic(c, "Dp", &Dp);
    r.addStatic(c, "RaycastHit", &RaycastHit);
    r.addStatic(c, "ProneRaycastHit", &ProneRaycastHit);
    r.addStatic(c, "IsPlayerCrouch", &IsPlayerCrouch);
    r.addStatic(c, "IsPlayerProne", &IsPlayerProne);
    r.addStatic(c, "IsPlayerSprint", &IsPlayerSprint);
    r.addStatic(c, "IsPlayerJump", &IsPlayerJump);
    r.addStatic(c, "IsProneCollider", &IsProneCollider);
    r.addStatic(c, "IsDitchCollider", &IsDitchCollider);
    r.addStatic(c, "InsideMud", &InsideMud);
    r.addStatic(c, "AnimON", &AnimON);
    r.addStatic(c, "BulletEnd", &BulletEnd);
    r.addStatic(c, "OpponentAWon", &OpponentAWon);
    r.addStatic(c, "OpponentBWon", &OpponentBWon);
    r.addStatic(c, "TotalCheckPoints", &TotalCheckPoints);
    r.addStatic(c, "CheckPointsPicked", &CheckPointsPicked);
    r.addStatic(c, "TotalOpponents", &TotalOpponents);
    r.addStatic(c, "TotalPickUps", &TotalPickUps);
    r.addStatic(c, "PickedPickUps", &PickedPickUps);
}

}  // namespace game
