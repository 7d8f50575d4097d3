// GameController: the controller of the assault scene "GamePlayNew". One
// scene holds every assault level side by side under container objects; the
// controller switches on the children that belong to the level it runs,
// plays that level's start cut-scene (which the player may skip), hands the
// weapon over to the first-person kit, then times the run and decides its
// outcome. The pause screen and the result dialogs' buttons are here too.
//
// Sections of game_controller.cpp:
//   1. Per-level data, the load check and enable
//   2. Start-up (ActivateEnvironment ... ActivateVehicle)
//   3. Cut-scene routines: intro, skip, weapon, vehicle arrival, set pieces
//   4. The frame: run state, time, failure and success checks
//   5. Outcome sequences, cash and unlock
//   6. Buttons: pause, navigation, no-effect handlers
//
// States: cut-scene (IsAnimationOn) -> objective panel -> live -> failing
// -> failed, or completing -> completed; a panel (pause, dialogs) holds the
// run. Whichever outcome starts first is the one that plays.
#pragma once

#include <string>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace engine {
class AudioSource;
class Image;
class Text;
}  // namespace engine

namespace game {

class ScreenFader;
class WeaponHolder;

class GameController : public engine::Behaviour {
public:
    int TestLevelId = 1;
    int TestGunId = 1;

    // Element levelId - 1 belongs to the level.
    std::vector<engine::Ref<engine::SceneObject>> PlayerPositions;
    std::vector<engine::Ref<engine::SceneObject>> PlayerVehicles;  // first child hidden on arrival, second the stand
    std::vector<float> TargetTime;                                 // seconds; counted down in place
    std::vector<int> LevelAwardCash;
    std::vector<std::string> ObjectiveTextStrings;
    std::vector<std::string> CutsceneTextStrings;
    std::vector<float> AnimationsWaits;  // seconds the start cut-scene plays

    // Child levelId - 1 belongs to the level.
    engine::Ref<engine::SceneObject> Levels;
    engine::Ref<engine::SceneObject> LevelProps;
    engine::Ref<engine::SceneObject> LevelEnemies;
    engine::Ref<engine::SceneObject> LevelStartAnimations;

    engine::Ref<engine::SceneObject> FPSPlayer;
    engine::Ref<WeaponHolder> FPSPlayerWeapon;
    engine::Ref<engine::SceneObject> FPSCamera;
    engine::Ref<ScreenFader> Fade;

    engine::Ref<engine::SceneObject> Environment01;
    engine::Ref<engine::SceneObject> Environment02;
    engine::Ref<engine::SceneObject> Environment03;
    engine::Ref<engine::SceneObject> Helicopter;
    engine::Ref<engine::SceneObject> PlaneDoor01;
    engine::Ref<engine::SceneObject> PlaneDoor02;
    engine::Ref<engine::SceneObject> PlayerVehicleAnimationCamera;

    engine::Ref<engine::SceneObject> FPSCanvasPanel;
    engine::Ref<engine::SceneObject> FPSObjectivePanel;
    engine::Ref<engine::SceneObject> FPSPauseScreen;
    engine::Ref<engine::SceneObject> LevelCompleteDialog;
    engine::Ref<engine::SceneObject> LevelFailDialog;
    engine::Ref<engine::SceneObject> CutSceneBorder;
    engine::Ref<engine::SceneObject> AnimationSkipButton;
    engine::Ref<engine::SceneObject> PauseButton;
    engine::Ref<engine::SceneObject> FPSPauseButton;
    engine::Ref<engine::SceneObject> TimePanel;
    engine::Ref<engine::SceneObject> CashPanel;
    engine::Ref<engine::SceneObject> DattackButton;
    engine::Ref<engine::SceneObject> FPSFire;
    engine::Ref<engine::SceneObject> FPSCrouch;
    engine::Ref<engine::SceneObject> FPSAction;
    engine::Ref<engine::SceneObject> FPSSprint;
    engine::Ref<engine::SceneObject> FPSJoyStick;
    engine::Ref<engine::SceneObject> FPSJump;
    engine::Ref<engine::SceneObject> FPSReload;
    engine::Ref<engine::SceneObject> FPSZoom;
    engine::Ref<engine::SceneObject> BulletPanel;
    engine::Ref<engine::SceneObject> HealthPanel;
    engine::Ref<engine::SceneObject> TargetPanel;
    engine::Ref<engine::SceneObject> BreathPanel;
    engine::Ref<engine::Image> CrossHair;
    engine::Ref<engine::Text> TargetText;
    engine::Ref<engine::Text> TimeText;
    engine::Ref<engine::Text> CutSceneText;
    engine::Ref<engine::Text> FPSCurrentObjText;
    engine::Ref<engine::Text> PausePanelObjectiveText;
    // The fail dialog's explanation: time out, the player killed, or a
    // failure raised elsewhere.
    engine::Ref<engine::Text> LevelFailReasonText;

    engine::AudioClip GetInHelicopterClip;
    engine::AudioClip TakePositionClip;

    // Run time.
    engine::Ref<engine::SceneObject> CurrentLevel;
    engine::Ref<engine::SceneObject> CurrentLevelProp;
    engine::Ref<engine::SceneObject> CurrentLevelEnemies;
    engine::Ref<engine::SceneObject> CurrentLevelStartAnimation;
    engine::Ref<engine::SceneObject> PlayerVehicle;
    engine::Ref<engine::AudioSource> audioSource;
    int counter = 0;

    // The level a menu chose for the next load of the scene; 0: none, the
    // scene's TestLevelId runs. Taken (and cleared) when the controller is
    // enabled, so a load that nobody chose for runs the configured level.
    static int MenuLevelId;

    void onEnable() override;
    void start() override;
    void update() override;

    // --- Start-up steps
    void ActivateEnvironment();
    void ActivatePlayer();
    void ActivateLevel();
    void ActivateAnimation();
    void SetAnimations();
    void SetAndDisplayStartingObjectiveText();
    void ActivateVehicle();

    // --- Hooks bound to buttons, animation events and scene events
    void AnimationSkipButtonPressed();
    void OkButton();
    void TireRotate();
    void ReachEnd();
    void OnEnemies();
    void EnemyKill();
    void DAttackButton(bool action);

    // --- Routines (waits in game time: a pause holds them)
    engine::Routine IntroRoutine();
    engine::Routine SkipRoutine();
    engine::Routine WeaponRoutine();
    engine::Routine VehicleArrival();
    engine::Routine HelicopterRoutine();
    engine::Routine VoiceLineRoutine();
    engine::Routine LevelFailSub();
    engine::Routine LevelCompleteSub();

    // --- The frame's steps
    void DisplayRightUI();
    void LevelFailCheck();
    void LevelSuccessCheck();
    void AwardCash();
    void LevelUnlock();
    void CommonControlsON();
    void CommonControlsOFF();
    void FPSControlsOn();
    void FPSControlsOff();
    static std::string ToHourseMinutesSeconds(float seconds);
    static std::string ToDualDigit(int value);

    // --- Buttons
    void PauseButtonPressed();
    void ResumeButtonPressed();
    void NextLevelButton();
    void PauseHomeButton();
    void LevelFailHome();
    void LevelSuccessHome();
    void PauseRestartButton();
    void LevelFailRestart();
    void LevelSuccessRestart();
    void RateUsDialogLaterPressed() {}
    void RateUsDialogRateUSPressed() {}
    void BlurCamActivate() {}
    void BlurCamDeActivate() {}

    static void reflect(engine::TypeBuilder<GameController>& t);

private:
    // What every per-level array and container lacks for `level`; empty
    // when the scene covers it.
    std::vector<std::string> coverageProblems(int level) const;
    static void checkScene(const GameController& controller, std::vector<std::string>& problems);
    // The level's time; nullptr when the level is not covered (start-up
    // reported it).
    float* levelTime();
    void fadeTowards(int direction);
    void setCameraThirdPerson(bool on);
    void restart();
    void placePlayerAtSpawn(bool withRotation);
    void levelThreeSwap();
    void openPlaneDoors();

    engine::RoutineHandle m_intro;
    engine::RoutineHandle m_weapon;
    engine::RoutineHandle m_arrival;
    bool m_covered = true;
    bool m_skipped = false;
};

}  // namespace game
