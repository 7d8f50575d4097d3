// MainScript: the controller of the stealth scene "GamePlay". The scene holds
// all ten levels; the controller plays the one StaticVariables.levelId
// names: it switches that level on, places the player, shows the objective
// screen and the start animation, hands over the controls, counts the level
// time down and, every frame, decides whether the mission has failed. The
// outcome sequences, the pause and the end-screen buttons are here too.
//
// Sections of main_script.cpp:
//   1. Instance, enable and start (set-up, ResetAll)
//   2. Start sequence (ObjectivePlayButton, ActivateLevels, Controls)
//   3. The frame: HUD and failure checks
//   4. Events bound in the scene (EnemyKill, CivilianKilled, ...)
//   5. Outcome sequences (Fail, FinishNew), cash and unlock
//   6. Pause, resume, navigation and the other HUD buttons
//   7. Service hook points
//
// States: objective screen (after start) -> start animation (first play
// press) -> playing (controls on, time counted, failures checked) -> paused
// or outcome. Time is counted and failures checked exactly while TimePanel
// is shown.
#pragma once

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/scene/component.h"
#include "game/missions/stealth/game_menu.h"
#include "game/missions/stealth/ui.h"

namespace engine {
class World;
}

namespace game {

class ScreenFader;
class MouseLook;

class MainScript : public engine::Behaviour {
public:
    int levelID = 1;                                    // carried
    int weaponId = 1;                                   // carried
    engine::Ref<engine::SceneObject> FPSPlayerMain;     // player root: takes the start rotation
    engine::Ref<engine::SceneObject> FPSPlayer;         // player body: takes the start position
    engine::Ref<engine::SceneObject> FPSPlayerRagdoll;  // carried
    engine::Ref<engine::SceneObject> MainCamera;
    engine::Ref<engine::SceneObject> DirectionArrow;
    engine::Ref<ScreenFader> fade;
    std::vector<GameMenu> gameMenu;                        // one per level, ten in all
    std::vector<engine::Ref<engine::SceneObject>> FpsObj;  // shown only during first-person play
    UI CanvasObject;
    engine::Ref<MouseLook> PlayerRotation;  // carried
    bool Ontime = false;                    // cleared when the level time runs out
    bool onlyOnce = false;                  // the start sequence has run
    static engine::Ref<MainScript> instance;
    // What the pause found shown: countdown, action bar, help panel.
    bool B = false;
    bool F = false;
    bool H = false;
    bool showObjective = true;  // carried

    // The scene's controller: the cached one, else the MainScript of the
    // active object named "MainScript" (cached from then on); nullptr when
    // the scene has none.
    static MainScript* Instance(engine::World& world);

    // The record of the level played; nullptr (and an error logged) when
    // levelId names no record.
    GameMenu* currentLevel();

    void onEnable() override;
    void start() override;
    void update() override;

    // --- Start sequence and controls
    void ObjectivePlayButton();
    // Player controls on or off: CanControl, the camera's audio listener,
    // TimePanel, the Buttons and the panals.
    void Controls(bool Action);
    void FPS_TP_switchToggle();
    void ChangeLevelId();

    // --- Bound to scene events
    // A guard is down (false: nothing). The guard that brings the count to
    // TotalTarget raises the level's OnAllEnimiesDown, unless the mission is
    // already won or lost.
    void EnemyKill(bool Action);
    // Fails the mission as "Civilian Dead!" (next frame), unless it is won.
    void CivilianKilled();
    // A guard is down where the cameras Cams watch: while they are on, the
    // mission fails at once with the corpse message. Nothing once the
    // mission is won or lost.
    void PrisonGuardDownWithCamsON(engine::SceneObject* Cams);
    // The goal is reached (false: nothing): starts the success sequence
    // once, unless the mission is already lost.
    void LevelComplete(bool Action);

    // --- Outcomes, in game time. Fail runs once per mission, however often
    // it is asked for: fail screen 4 s after its start. FinishNew: complete
    // screen, award and unlock 6 s after its start.
    engine::Routine Fail();
    engine::Routine FinishNew();
    void AwardCash();
    void LevelUnlock();
    // Shows t - 1, t - 2, ..., 0 on the countdown a second apart, then hides it.
    engine::Routine TimeLeft(int t);

    // --- HUD buttons
    void PauseButtonPressed();
    void ResumeButtonPressed();
    void NextLevelButton();
    void HomeButtonLevelSuccess();
    void RestartLevelSuccess();
    void HomeButtonLevelFail();
    void RestartLevelFail();
    void HomeButtonPause();
    void RestartButtonPause();
    void ReateUsButton();
    void ReateUsCencleButton();
    void DAttackButton(bool action);

    static void reflect(engine::TypeBuilder<MainScript>& t);

private:
    void ResetAll();
    void ActivateLevels();
    void Buttons(bool on);
    void Panals(bool on);
    void FpsObject(bool on);
    engine::Routine Wait(engine::SceneObject* target, float seconds, bool on);
    engine::Routine StartAnimWait();
    void checkForFailure(GameMenu& level);
    void startFail(const std::string& title, const std::string& text);
    void loadWithOverlay(const char* scene);
    void fadeTowards(int direction);

    // Service hook points: where the ads, the timed interstitial, analytics
    // and the house ad are called; a service that is missing is skipped.
    void MissionStartServices();
    void FailStartServices();
    void FailEndServices();
    void SuccessStartServices();
    void SuccessEndServices();
    void PauseServices();

    bool m_failRan = false;
    bool m_reportedMissingLevel = false;
};

}  // namespace game
