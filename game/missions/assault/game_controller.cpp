/*
 * Runs one assault level from scene load to its win or lose dialog. onEnable picks the level,
 * start checks that the scene has data for it, switches its objects on and starts the cut-scene
 * and weapon routines, and update then runs the controls, the clock and the outcome checks.
 * Progress lives in the static flags of StaticVariables (SV): LevelComplete and LevelFailed state
 * the result, while OneTime and OneTime2 record that the success or failure sequence has begun.
 * Levels count from 1, so the data for level n sits at index n - 1.
 */
#include "game/missions/assault/game_controller.h"

#include "engine/components/animation.h"
#include "engine/components/animator.h"
#include "engine/components/audio_source.h"
#include "engine/components/camera.h"
#include "engine/core/log.h"
#include "engine/prefs/preference_store.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/kit/camera_control.h"
#include "game/kit/screen_fader.h"
#include "game/kit/weapon.h"
#include "game/kit/weapon_holder.h"
#include "game/missions/stealth/time.h"
#include "game/state/static_variables.h"
#include "game/state/weapon_stats.h"

namespace game {

using engine::Ref;
using engine::SceneObject;
using SV = StaticVariables;

// The level asked for by a menu or a restart, 0 for none. It is static because it must outlive the
// controller of the scene that sets it.
int GameController::MenuLevelId = 0;

namespace {

// An empty reference is skipped, so the code below can switch optional scene objects without
// testing each one.
void show(const Ref<SceneObject>& ref, bool on) {
    if (SceneObject* o = ref.get()) o->setActive(on);
}

// A missing object counts as not shown, so a panel the scene lacks cannot hold up play in
// DisplayRightUI.
bool shown(const Ref<SceneObject>& ref) {
    const SceneObject* o = ref.get();
    return o && o->activeSelf();
}

void setText(const Ref<engine::Text>& ref, const std::string& value) {
    if (engine::Text* label = ref.get()) label->text = value;
}

// Level 3 gives the element at index 2, or null if the list has just two. The pointer leads into
// the vector itself, so it must not be kept across a change of the list's size.
template <class T>
const T* entry(const std::vector<T>& list, int level) {
    if (level < 1 || size_t(level) > list.size()) return nullptr;
    return &list[size_t(level - 1)];
}

SceneObject* childFor(const Ref<SceneObject>& container, int level) {
    SceneObject* c = container.get();
    // The level is tested before the cast, since level 0 would otherwise turn into a huge unsigned
    // index.
    return c && level >= 1 ? c->child(size_t(level - 1)) : nullptr;
}

SceneObject* at(const std::vector<Ref<SceneObject>>& list, int level) {
    const Ref<SceneObject>* r = entry(list, level);
    // Null has two causes here: no entry for the level, or an entry whose reference is empty.
    return r ? r->get() : nullptr;
}

}  // namespace

// --- 1. Per-level data, the load check and enable ---------------------------------

std::vector<std::string> GameController::coverageProblems(int level) const {
    // Collects every gap and does not stop at the first, so one run of the check names all that a
    // level still needs. An empty result is what start takes as leave to go on.
    std::vector<std::string> problems;
    const std::string which = "level " + std::to_string(level);
    auto array = [&](const char* name, size_t size) {
        // Testing level < 1 first keeps a negative level from becoming a large size_t. For level 6
        // and an array of 5 the test is 6 > 5, so a problem is added.
        if (level < 1 || size_t(level) > size)
            problems.push_back(std::string(name) + " has " + std::to_string(size) + " entries: none for " + which);
    };
    array("PlayerPositions", PlayerPositions.size());
    array("PlayerVehicles", PlayerVehicles.size());
    array("TargetTime", TargetTime.size());
    array("LevelAwardCash", LevelAwardCash.size());
    array("ObjectiveTextStrings", ObjectiveTextStrings.size());
    array("CutsceneTextStrings", CutsceneTextStrings.size());
    array("AnimationsWaits", AnimationsWaits.size());
    auto container = [&](const char* name, const Ref<SceneObject>& ref) {
        const SceneObject* c = ref.get();
        // A container that is not assigned counts as having 0 children and is reported like one
        // that is too short.
        size_t n = c ? c->childCount() : 0;
        if (level < 1 || size_t(level) > n)
            problems.push_back(std::string(name) + " has " + std::to_string(n) + " children: none for " + which);
    };
    container("Levels", Levels);
    container("LevelProps", LevelProps);
    container("LevelEnemies", LevelEnemies);
    container("LevelStartAnimations", LevelStartAnimations);
    // An entry can exist and still hold no object. The size is tested again because a short array
    // was merely reported above and must not be indexed here.
    if (level >= 1 && size_t(level) <= PlayerPositions.size() && !PlayerPositions[size_t(level - 1)])
        problems.push_back("PlayerPositions has no spawn point for " + which);
    return problems;
}

void GameController::checkScene(const GameController& controller, std::vector<std::string>& problems) {
    // Only the configured level is tested; one chosen by a menu is checked in start, through the
    // same function.
    for (std::string& p : controller.coverageProblems(controller.TestLevelId))
        problems.push_back("TestLevelId " + std::to_string(controller.TestLevelId) + ": " + p);
}

void GameController::onEnable() {
    // A menu's choice wins over the level configured in the scene. This has to happen before
    // start, which reads levelId throughout.
    SV::levelId = MenuLevelId > 0 ? MenuLevelId : TestLevelId;
    // Cleared once used, so a choice serves a single load and the next load without one falls back
    // to TestLevelId.
    MenuLevelId = 0;
    // Replaces whatever WeaponId held before the scene; WeaponRoutine adds 3 to it to find the
    // slot.
    WeaponStats::WeaponId = TestGunId;
}

float* GameController::levelTime() {
    // Returns a pointer so that DisplayRightUI can count the entry down in place:
    // TargetTime[levelId - 1] is the running clock, not just the limit. Null means the level has
    // no entry.
    if (SV::levelId >= 1 && size_t(SV::levelId) <= TargetTime.size()) return &TargetTime[size_t(SV::levelId - 1)];
    return nullptr;
}

// --- 2. Start-up ----------------------------------------------------------------------

void GameController::start() {
    // levelId was set in onEnable and has to survive this reset, because everything below depends
    // on it.
    SV::Reset(world().time());
    audioSource = object().getComponent<engine::AudioSource>();
    // A level the scene does not cover (a menu asked for it; the configured
    // one is checked when the scene loads) is reported once and the scene
    // stays as it is, with nothing started that would index the gap.
    std::vector<std::string> gaps = coverageProblems(SV::levelId);
    if (!gaps.empty()) {
        // Makes update return at once, so the clock, the controls and the outcome checks stay off
        // as well.
        m_covered = false;
        for (const std::string& gap : gaps) log().error(object().path() + ": GameController: " + gap);
        return;
    }
    ActivateEnvironment();
    ActivatePlayer();
    ActivateLevel();
    ActivateAnimation();
    SetAndDisplayStartingObjectiveText();
    // Levels 4 and 5 get no vehicle from PlayerVehicles, so PlayerVehicle keeps the value the
    // scene gave it.
    if (SV::levelId != 4 && SV::levelId != 5) ActivateVehicle();
}

void GameController::ActivateEnvironment() {
    // Level 3 opens in Environment02 for its cut-scene, and levelThreeSwap brings Environment01
    // back afterwards. Levels other than 3, 4 and 5 keep the environment the scene has switched
    // on.
    if (SV::levelId == 3) {
        show(Environment01, false);
        show(Environment02, true);
    } else if (SV::levelId == 4 || SV::levelId == 5) {
        show(Environment01, false);
        show(Environment02, false);
        show(Environment03, true);
    }
}

void GameController::placePlayerAtSpawn(bool withRotation) {
    SceneObject* player = FPSPlayer.get();
    SceneObject* spawn = at(PlayerPositions, SV::levelId);
    // Both objects are needed; without either the player stays put.
    if (!player || !spawn) return;
    player->transform().setPosition(spawn->transform().position());
    // levelThreeSwap passes false, which moves the player back to the spawn but leaves the facing
    // alone.
    if (withRotation) player->transform().setRotation(spawn->transform().rotation());
}

void GameController::ActivatePlayer() {
    log().info("Player placed at the spawn of level " + std::to_string(SV::levelId));
    placePlayerAtSpawn(true);
    log().info("Player turned as the spawn of level " + std::to_string(SV::levelId));
    // The handle is kept so that a skip can stop the routine between its waits.
    m_weapon = startRoutine(WeaponRoutine(), "WeaponRoutine");
}

void GameController::ActivateLevel() {
    // The chosen child is stored as well as shown; OnEnemies later switches on the stored enemies
    // without looking the level up again.
    CurrentLevel = childFor(Levels, SV::levelId);
    show(CurrentLevel, true);
    CurrentLevelProp = childFor(LevelProps, SV::levelId);
    show(CurrentLevelProp, true);
    CurrentLevelEnemies = childFor(LevelEnemies, SV::levelId);
    show(CurrentLevelEnemies, true);
}

void GameController::ActivateAnimation() {
    // Comes before the routine starts, because IntroRoutine shows the object chosen here and hides
    // it at the end.
    SetAnimations();
    m_intro = startRoutine(IntroRoutine(), "IntroRoutine");
}

void GameController::SetAnimations() { CurrentLevelStartAnimation = childFor(LevelStartAnimations, SV::levelId); }

void GameController::SetAndDisplayStartingObjectiveText() {
    const std::string* objective = entry(ObjectiveTextStrings, SV::levelId);
    const std::string* cutscene = entry(CutsceneTextStrings, SV::levelId);
    if (objective) setText(FPSCurrentObjText, *objective);
    if (cutscene) {
        setText(CutSceneText, *cutscene);
        // The pause panel repeats the cut-scene text, not the shorter-lived objective line that
        // VehicleArrival may replace.
        setText(PausePanelObjectiveText, *cutscene);
    }
}

void GameController::ActivateVehicle() {
    PlayerVehicle = at(PlayerVehicles, SV::levelId);
    show(PlayerVehicle, true);
}

// --- 3. Cut-scene routines ---------------------------------------------------------------

void GameController::levelThreeSwap() {
    // Ends level 3's cut-scene setting. Both IntroRoutine and SkipRoutine call it, so the level
    // starts in the same place whether or not the player skips.
    if (SV::levelId != 3) return;
    show(Environment02, false);
    show(Environment01, true);
    placePlayerAtSpawn(false);
}

void GameController::openPlaneDoors() {
    // Also called from both endings of the cut-scene, since a skip stops IntroRoutine before it
    // gets this far.
    if (SV::levelId != 5) return;
    show(PlaneDoor01, true);
    show(PlaneDoor02, true);
}

engine::Routine GameController::IntroRoutine() {
    // Plays the level's opening and then hands over to the player. For level 5 with a configured
    // wait of 4 the handover comes after 7 + 2 + 4 + 1 = 14 seconds; for another level with the
    // same wait it comes after 5.
    show(CurrentLevelStartAnimation, true);
    SV::IsAnimationOn = true;
    if (SV::levelId == 5) {
        co_await engine::Wait{7.0f};
        fadeTowards(1);
        co_await engine::Wait{2.0f};
        fadeTowards(-1);
    }
    // The configured wait comes on top of level 5's extra nine seconds, and a missing entry counts
    // as no wait.
    const float* wait = entry(AnimationsWaits, SV::levelId);
    co_await engine::Wait{wait ? *wait : 0.0f};
    fadeTowards(1);
    // The second lets the fade run before the scene is rearranged below.
    co_await engine::Wait{1.0f};
    openPlaneDoors();
    show(CurrentLevelStartAnimation, false);
    levelThreeSwap();
    show(AnimationSkipButton, false);
    // Play does not begin yet: the objective panel opened next keeps DisplayRightUI from going
    // live until OkButton closes it.
    SV::IsAnimationOn = false;
    show(FPSObjectivePanel, true);
    SetAndDisplayStartingObjectiveText();
    fadeTowards(-1);
}

void GameController::AnimationSkipButtonPressed() {
    show(AnimationSkipButton, false);
    // ReachEnd reads this, so that a ride finishing after the skip does not start VehicleArrival.
    m_skipped = true;
    // Whatever of the cut-scene is still waiting would otherwise undo the
    // skip later (reopen the panel mid-run, move the player, swap the
    // camera). The set pieces the scene started play on.
    stopRoutine(m_intro);
    stopRoutine(m_weapon);
    stopRoutine(m_arrival);
    startRoutine(SkipRoutine(), "SkipRoutine");
}

engine::Routine GameController::SkipRoutine() {
    // Repeats the closing steps of IntroRoutine, which the skip has stopped, in a shorter form:
    // controls stay off for 1.5 seconds and then the objective panel opens.
    fadeTowards(1);
    co_await engine::Wait{1.0f};
    // counter lets the rearranging happen once, so a second skip cannot send the player back to
    // the level 3 spawn.
    if (counter == 0) {
        counter = 1;
        levelThreeSwap();
        openPlaneDoors();
        show(CurrentLevelStartAnimation, false);
        // The ride's own view ends with the cut-scene, or play would go on
        // through the vehicle's camera.
        show(PlayerVehicleAnimationCamera, false);
        // Just the object that carries the camera is switched off; the vehicle stays in the scene.
        if (SceneObject* ride = PlayerVehicle.get())
            if (auto* view = ride->getComponentInChildren<engine::Camera>(true)) view->object().setActive(false);
    }
    co_await engine::Wait{0.5f};
    // Cleared after both waits, so DisplayRightUI keeps the clock stopped and the controls hidden
    // until the scene is ready.
    SV::IsAnimationOn = false;
    fadeTowards(-1);
    show(FPSObjectivePanel, true);
}

engine::Routine GameController::WeaponRoutine() {
    co_await engine::Wait{0.5f};
    // The camera leaves third person while the weapon is brought up and returns to it at the end,
    // except in level 5.
    setCameraThirdPerson(false);
    co_await engine::Wait{0.5f};
    // A TestGunId of 2 selects slot 5, the same offset the weapon shop uses.
    int slot = WeaponStats::WeaponId + 3;
    // The weapon is marked as owned before the switch to it begins. That switch runs as a routine
    // of the holder, so stopping m_weapon afterwards does not stop it.
    if (WeaponHolder* holder = FPSPlayerWeapon.get()) {
        if (slot >= 0 && size_t(slot) < holder->weaponOrder.size())
            if (Weapon* weapon = holder->weaponOrder[size_t(slot)].get()) weapon->owned = true;
        // The switcher logs a slot its order does not hold and keeps its weapon.
        holder->startRoutine(holder->WeaponSelection(slot, false, false), "WeaponSelection");
    }
    if (SV::levelId != 5) setCameraThirdPerson(true);
}

void GameController::TireRotate() { SV::IsTireRotate = true; }

void GameController::ReachEnd() {
    // Cleared before the skip test, so the flag that TireRotate set goes off at the end of the
    // ride in either case.
    SV::IsTireRotate = false;
    // After a skip the ride still plays to its end; handing the player over
    // then would pull them back to the vehicle and reopen the objective in
    // the middle of the run.
    if (m_skipped) return;
    // Kept so that a skip pressed during the arrival can still stop it.
    m_arrival = startRoutine(VehicleArrival(), "VehicleArrival");
}

engine::Routine GameController::VehicleArrival() {
    log().info("inside reach Target");
    fadeTowards(1);
    // The player is moved after this second of fading, along with the change of camera.
    co_await engine::Wait{1.0f};
    SV::IsAnimationOn = false;
    show(PlayerVehicleAnimationCamera, false);
    if (SceneObject* vehicle = PlayerVehicle.get()) {
        // The order of the vehicle's children matters: child 0 is hidden, and child 1 marks where
        // the player is put down.
        if (SceneObject* body = vehicle->child(0)) body->setActive(false);
        if (SceneObject* stand = vehicle->child(1))
            if (SceneObject* player = FPSPlayer.get()) player->transform().setPosition(stand->transform().position());
    }
    setCameraThirdPerson(false);
    co_await engine::Wait{0.5f};
    // Replaces the objective set at the start, before the panel that shows it is opened.
    setText(FPSCurrentObjText, "Hurry Up! Move Towards Bank...Kill All The Terrorist to Safe the citizen & Cash");
    show(FPSObjectivePanel, true);
    fadeTowards(-1);
}

engine::Routine GameController::HelicopterRoutine() {
    // Timed from its start: the border goes at 26.5 seconds, the helicopter's animation is set
    // going at 29.5 and the helicopter is hidden at 49.5.
    fadeTowards(-1);
    co_await engine::Wait{25.0f};
    fadeTowards(1);
    co_await engine::Wait{1.5f};
    show(CutSceneBorder, false);
    fadeTowards(-1);
    co_await engine::Wait{3.0f};
    if (SceneObject* heli = Helicopter.get()) {
        // Either kind of animation component may be present, so both are tried and an absent one
        // is passed over.
        if (auto* animator = heli->getComponent<engine::Animator>()) animator->speed = 1;
        if (auto* clips = heli->getComponent<engine::Animation>()) clips->speed = 1;
    }
    co_await engine::Wait{20.0f};
    show(Helicopter, false);
}

engine::Routine GameController::VoiceLineRoutine() {
    co_await engine::Wait{2.0f};
    // Fetched after the wait, so a source that has gone in the meantime is noticed here.
    engine::AudioSource* source = audioSource.get();
    if (!source) co_return;
    // Levels 3 to 8 share one line and level 9 has its own; for other levels nothing is played.
    if (SV::levelId >= 3 && SV::levelId <= 8)
        source->PlayOneShot(TakePositionClip);
    else if (SV::levelId == 9)
        source->PlayOneShot(GetInHelicopterClip);
}

void GameController::OkButton() { show(FPSObjectivePanel, false); }

void GameController::OnEnemies() { show(CurrentLevelEnemies, true); }

// --- 4. The frame ----------------------------------------------------------------------------

void GameController::update() {
    // Stays false for the whole scene once start has found a gap.
    if (!m_covered) return;
    if (SceneObject* d = DattackButton.get())
        if (auto* button = d->getComponent<engine::Button>()) button->interactable = SV::DCanAttack;
    setText(TargetText, std::to_string(SV::HitTargetCounter) + "/" + std::to_string(SV::TotalTarget));
    // The kit marks its player's death as a cut-scene; that run is over, and
    // fails like any other (once: the failure sequence guards itself).
    if (SV::SoldierDie && !SV::LevelFailed && !SV::OneTime) SV::LevelFailed = true;
    // During a cut-scene the player's camera draws no further than 10 units; in play it reaches
    // 500.
    if (SceneObject* cam = FPSCamera.get())
        if (auto* camera = cam->getComponent<engine::Camera>()) camera->farClipPlane = SV::IsAnimationOn ? 10 : 500;
    if (engine::Image* cross = CrossHair.get()) cross->setEnabled(!SV::IsAnimationOn);
    // The order counts: the clock moves first, so the time shown and the time tested are this
    // frame's. Failure is checked before success, but it gives way when LevelComplete is already
    // set.
    DisplayRightUI();
    if (float* t = levelTime()) setText(TimeText, ToHourseMinutesSeconds(*t));
    LevelFailCheck();
    LevelSuccessCheck();
}

void GameController::DisplayRightUI() {
    // Play is live when no panel covers it, no outcome is set and no cut-scene runs. This is
    // worked out afresh each frame, so closing a panel is enough to resume.
    bool live = !shown(FPSPauseScreen) && !shown(FPSObjectivePanel) && !shown(LevelCompleteDialog) &&
                !shown(LevelFailDialog) && !SV::LevelComplete && !SV::LevelFailed && !SV::IsAnimationOn;
    if (live) {
        // The one place where the clock moves, so pauses, dialogs and cut-scenes cost no time: 90
        // seconds less a frame of 0.02 leaves 89.98.
        if (float* t = levelTime()) *t -= time().deltaTime();
        SV::Paused = false;
        // Runs every live frame, so a control hidden elsewhere comes back on the next one unless
        // play has stopped being live.
        CommonControlsON();
        show(CutSceneBorder, false);
        FPSControlsOn();
    } else {
        SV::Paused = true;
        CommonControlsOFF();
        FPSControlsOff();
        // The border belongs to cut-scenes; it is left off behind the pause screen and the
        // dialogs, and after a failure.
        show(CutSceneBorder, SV::IsAnimationOn && !SV::LevelFailed);
    }
}

std::string GameController::ToDualDigit(int value) { return time::ToDualDigit(value); }

// A time below zero (the clock runs on while the failure fades in) reads
// "00:00" rather than a negative count.
std::string GameController::ToHourseMinutesSeconds(float seconds) { return time::ToHourseMinutesSeconds(seconds); }

void GameController::LevelFailCheck() {
    float* t = levelTime();
    bool outOfTime = t && *t <= 0;
    // Recorded so that LevelFailSub can tell a timeout from other failures when it picks the
    // message.
    if (outOfTime) SV::TimeOver = true;
    if ((outOfTime || SV::LevelFailed) && !SV::LevelComplete) {
        // Needed on each frame of the fade: after a timeout LevelFailed is not set until
        // LevelFailSub's first wait ends, so DisplayRightUI still counts play as live and has just
        // shown these controls again.
        CommonControlsOFF();
        // A completion that already began is the outcome of this run.
        if (!SV::OneTime2 && !SV::OneTime) {
            startRoutine(LevelFailSub(), "LevelFailSub");
            // Set in the same frame as the start, so the next frame does not begin a second
            // sequence. It also blocks LevelSuccessCheck and EnemyKill from then on.
            SV::OneTime2 = true;
        }
    }
}

void GameController::LevelSuccessCheck() {
    // A failure that began first keeps the run lost, even if the last enemy
    // falls while the screen fades.
    if (!SV::LevelComplete || SV::OneTime || SV::OneTime2) return;
    // Cash and the unlock are written before the fade, so leaving during the sequence does not
    // lose them.
    AwardCash();
    LevelUnlock();
    CommonControlsOFF();
    startRoutine(LevelCompleteSub(), "LevelCompleteSub");
    // Keeps the award to one payment, since LevelComplete stays set and this check runs again next
    // frame.
    SV::OneTime = true;
}

// --- 5. Outcome sequences ---------------------------------------------------------------------

engine::Routine GameController::LevelFailSub() {
    // Death is tested first, so a player who died gets that message even if the time has run out
    // as well.
    if (SV::SoldierDie)
        setText(LevelFailReasonText, "You Were Killed! Take Cover And Keep Your Health Up...");
    else if (SV::TimeOver)
        setText(LevelFailReasonText, "Time Over! Kill All The Terrorists Within The Given Time...");
    else
        setText(LevelFailReasonText, "Mission Failed! Try Again...");
    fadeTowards(1);
    co_await engine::Wait{1.5f};
    // For a timeout this is where the flag is first set; it stops the clock and takes the controls
    // away in DisplayRightUI.
    SV::LevelFailed = true;
    show(FPSCanvasPanel, false);
    fadeTowards(-1);
    co_await engine::Wait{2.0f};
    // Opens 1.5 + 2 = 3.5 seconds after the failure was noticed.
    show(LevelFailDialog, true);
}

engine::Routine GameController::LevelCompleteSub() {
    fadeTowards(1);
    co_await engine::Wait{2.0f};
    // The play canvas is hidden after the first wait and the dialog opens 4 seconds in, so the two
    // do not overlap.
    show(FPSCanvasPanel, false);
    fadeTowards(-1);
    co_await engine::Wait{2.0f};
    show(LevelCompleteDialog, true);
}

void GameController::AwardCash() {
    const int* cash = entry(LevelAwardCash, SV::levelId);
    // A level without an entry pays nothing and leaves the stored balance untouched.
    if (!cash) return;
    engine::PreferenceStore& store = prefs();
    // Adds to what is stored: a balance of 500 and an award of 200 give 700. Calling it twice
    // would pay twice; LevelSuccessCheck guards against that with OneTime.
    store.setInt(SV::Cash, store.getInt(SV::Cash) + *cash);
}

void GameController::LevelUnlock() {
    engine::PreferenceStore& store = prefs();
    int unlocked = store.getInt(SV::LevelPrefs);
    // Moves on just when the level won is the highest one open. With 4 open, winning level 2
    // changes nothing and winning level 4 stores 5; winning level 5 stores nothing.
    if (SV::levelId == unlocked && SV::levelId <= 4) store.setInt(SV::LevelPrefs, unlocked + 1);
}

void GameController::EnemyKill() {
    SV::HitTargetCounter += 1;
    // The equality makes the last target the one that completes the level. OneTime2 is tested too
    // because, after a timeout, LevelFailed is still false during the first 1.5 seconds of the
    // failure sequence.
    if (SV::HitTargetCounter == SV::TotalTarget && !SV::LevelFailed && !SV::OneTime2) SV::LevelComplete = true;
}

void GameController::CommonControlsON() {
    show(FPSPauseButton, true);
    show(TimePanel, true);
    show(CashPanel, true);
}

void GameController::CommonControlsOFF() {
    // PauseButton is hidden here but CommonControlsON does not show it again; FPSPauseButton is
    // the one used in play.
    for (const Ref<SceneObject>* r : {&PauseButton, &FPSPauseButton, &TimePanel, &CashPanel}) show(*r, false);
}

// The kit's player answers its input only while the controls are on, as in
// the stealth missions, whose controller keeps the same flag.
void GameController::FPSControlsOn() {
    SV::CanControl = true;
    for (const Ref<SceneObject>* r : {&FPSFire, &FPSCrouch, &FPSAction, &FPSSprint, &FPSJoyStick, &FPSJump, &FPSReload,
                                      &FPSZoom, &BulletPanel, &HealthPanel, &TargetPanel})
        show(*r, true);
}

void GameController::FPSControlsOff() {
    SV::CanControl = false;
    // Takes the same list as FPSControlsOn plus BreathPanel, which is hidden when control ends but
    // not forced on when it returns.
    for (const Ref<SceneObject>* r : {&FPSFire, &FPSCrouch, &FPSAction, &FPSSprint, &FPSJoyStick, &FPSJump, &FPSReload,
                                      &FPSZoom, &BulletPanel, &HealthPanel, &TargetPanel, &BreathPanel})
        show(*r, false);
}

// Passes the button's state on through a shared flag, true or false as the caller gives it.
void GameController::DAttackButton(bool action) { SV::DAttack = action; }

// --- 6. Buttons --------------------------------------------------------------------------------

void GameController::PauseButtonPressed() {
    // Stops game time; the screen shown next is what makes DisplayRightUI drop the controls on the
    // following update.
    world().time().setTimeScale(0);
    show(FPSPauseScreen, true);
}

void GameController::ResumeButtonPressed() {
    world().time().setTimeScale(1);
    show(FPSPauseScreen, false);
}

// Goes by way of the weapon shop and sets no MenuLevelId, so the next level is not chosen here.
void GameController::NextLevelButton() { world().loadScene("WeaponSelection"); }
void GameController::PauseHomeButton() { world().loadScene("MainMenu"); }
void GameController::LevelFailHome() { world().loadScene("MainMenu"); }
void GameController::LevelSuccessHome() { world().loadScene("MainMenu"); }

// A restart plays the level that was being played, which a menu may have
// chosen over the scene's own TestLevelId.
void GameController::restart() {
    // onEnable cleared the choice when this run began, so it has to be written again before the
    // scene is loaded.
    MenuLevelId = SV::levelId;
    world().loadScene("GamePlayNew");
}

void GameController::PauseRestartButton() { restart(); }
void GameController::LevelFailRestart() { restart(); }
void GameController::LevelSuccessRestart() { restart(); }

void GameController::fadeTowards(int direction) {
    // The routines here call it with 1 before they rearrange the scene and with -1 once they are
    // done; without a fader the waits still run and just the effect is missing.
    if (ScreenFader* fader = Fade.get()) fader->Fade(direction);
}

void GameController::setCameraThirdPerson(bool on) {
    // Needs both the camera object and its CameraControl; if either is absent the view stays as it
    // is.
    if (SceneObject* cam = FPSCamera.get())
        if (auto* control = cam->getComponent<CameraControl>()) control->thirdPerson = on;
}

void GameController::reflect(engine::TypeBuilder<GameController>& t) {
    // Ties checkScene to the type and registers members by name. Registered fields include working
    // state such as counter and CurrentLevel, and TargetTime, which changes as the clock runs.
    t.name("GameController")
        .base<engine::Behaviour>()
        .check(&GameController::checkScene)
        .field("TestLevelId", &GameController::TestLevelId)
        .field("TestGunId", &GameController::TestGunId)
        .field("PlayerPositions", &GameController::PlayerPositions)
        .field("PlayerVehicles", &GameController::PlayerVehicles)
        .field("TargetTime", &GameController::TargetTime)
        .field("LevelAwardCash", &GameController::LevelAwardCash)
        .field("ObjectiveTextStrings", &GameController::ObjectiveTextStrings)
        .field("CutsceneTextStrings", &GameController::CutsceneTextStrings)
        .field("AnimationsWaits", &GameController::AnimationsWaits)
        .field("Levels", &GameController::Levels)
        .field("LevelProps", &GameController::LevelProps)
        .field("LevelEnemies", &GameController::LevelEnemies)
        .field("LevelStartAnimations", &GameController::LevelStartAnimations)
        .field("FPSPlayer", &GameController::FPSPlayer)
        .field("FPSPlayerWeapon", &GameController::FPSPlayerWeapon)
        .field("FPSCamera", &GameController::FPSCamera)
        .field("Fade", &GameController::Fade)
        .field("Environment01", &GameController::Environment01)
        .field("Environment02", &GameController::Environment02)
        .field("Environment03", &GameController::Environment03)
        .field("Helicopter", &GameController::Helicopter)
        .field("PlaneDoor01", &GameController::PlaneDoor01)
        .field("PlaneDoor02", &GameController::PlaneDoor02)
        .field("PlayerVehicleAnimationCamera", &GameController::PlayerVehicleAnimationCamera)
        .field("FPSCanvasPanel", &GameController::FPSCanvasPanel)
        .field("FPSObjectivePanel", &GameController::FPSObjectivePanel)
        .field("FPSPauseScreen", &GameController::FPSPauseScreen)
        .field("LevelCompleteDialog", &GameController::LevelCompleteDialog)
        .field("LevelFailDialog", &GameController::LevelFailDialog)
        .field("CutSceneBorder", &GameController::CutSceneBorder)
        .field("AnimationSkipButton", &GameController::AnimationSkipButton)
        .field("PauseButton", &GameController::PauseButton)
        .field("FPSPauseButton", &GameController::FPSPauseButton)
        .field("TimePanel", &GameController::TimePanel)
        .field("CashPanel", &GameController::CashPanel)
        .field("DattackButton", &GameController::DattackButton)
        .field("FPSFire", &GameController::FPSFire)
        .field("FPSCrouch", &GameController::FPSCrouch)
        .field("FPSAction", &GameController::FPSAction)
        .field("FPSSprint", &GameController::FPSSprint)
        .field("FPSJoyStick", &GameController::FPSJoyStick)
        .field("FPSJump", &GameController::FPSJump)
        .field("FPSReload", &GameController::FPSReload)
        .field("FPSZoom", &GameController::FPSZoom)
        .field("BulletPanel", &GameController::BulletPanel)
        .field("HealthPanel", &GameController::HealthPanel)
        .field("TargetPanel", &GameController::TargetPanel)
        .field("BreathPanel", &GameController::BreathPanel)
        .field("CrossHair", &GameController::CrossHair)
        .field("TargetText", &GameController::TargetText)
        .field("TimeText", &GameController::TimeText)
        .field("CutSceneText", &GameController::CutSceneText)
        .field("FPSCurrentObjText", &GameController::FPSCurrentObjText)
        .field("PausePanelObjectiveText", &GameController::PausePanelObjectiveText)
        .field("LevelFailReasonText", &GameController::LevelFailReasonText)
        .field("GetInHelicopterClip", &GameController::GetInHelicopterClip)
        .field("TakePositionClip", &GameController::TakePositionClip)
        .field("CurrentLevel", &GameController::CurrentLevel)
        .field("CurrentLevelProp", &GameController::CurrentLevelProp)
        .field("CurrentLevelEnemies", &GameController::CurrentLevelEnemies)
        .field("CurrentLevelStartAnimation", &GameController::CurrentLevelStartAnimation)
        .field("PlayerVehicle", &GameController::PlayerVehicle)
        .field("audioSource", &GameController::audioSource)
        .field("counter", &GameController::counter)
        .op("ActivateEnvironment", &GameController::ActivateEnvironment)
        .op("ActivatePlayer", &GameController::ActivatePlayer)
        .op("ActivateLevel", &GameController::ActivateLevel)
        .op("ActivateAnimation", &GameController::ActivateAnimation)
        .op("SetAnimations", &GameController::SetAnimations)
        .op("SetAndDisplayStartingObjectiveText", &GameController::SetAndDisplayStartingObjectiveText)
        .op("ActivateVehicle", &GameController::ActivateVehicle)
        .op("AnimationSkipButtonPressed", &GameController::AnimationSkipButtonPressed)
        .op("OkButton", &GameController::OkButton)
        .op("TireRotate", &GameController::TireRotate)
        .op("ReachEnd", &GameController::ReachEnd)
        .op("OnEnemies", &GameController::OnEnemies)
        .op("EnemyKill", &GameController::EnemyKill)
        .op("DAttackButton", &GameController::DAttackButton)
        .op("HelicopterRoutine", &GameController::HelicopterRoutine)
        .op("VoiceLineRoutine", &GameController::VoiceLineRoutine)
        .op("DisplayRightUI", &GameController::DisplayRightUI)
        .op("LevelFailCheck", &GameController::LevelFailCheck)
        .op("LevelSuccessCheck", &GameController::LevelSuccessCheck)
        .op("AwardCash", &GameController::AwardCash)
        .op("LevelUnlock", &GameController::LevelUnlock)
        .op("CommonControlsON", &GameController::CommonControlsON)
        .op("CommonControlsOFF", &GameController::CommonControlsOFF)
        .op("FPSControlsOn", &GameController::FPSControlsOn)
        .op("FPSControlsOff", &GameController::FPSControlsOff)
        .op("PauseButtonPressed", &GameController::PauseButtonPressed)
        .op("ResumeButtonPressed", &GameController::ResumeButtonPressed)
        .op("NextLevelButton", &GameController::NextLevelButton)
        .op("PauseHomeButton", &GameController::PauseHomeButton)
        .op("LevelFailHome", &GameController::LevelFailHome)
        .op("LevelSuccessHome", &GameController::LevelSuccessHome)
        .op("PauseRestartButton", &GameController::PauseRestartButton)
        .op("LevelFailRestart", &GameController::LevelFailRestart)
        .op("LevelSuccessRestart", &GameController::LevelSuccessRestart)
        .op("RateUsDialogLaterPressed", &GameController::RateUsDialogLaterPressed)
        .op("RateUsDialogRateUSPressed", &GameController::RateUsDialogRateUSPressed)
        .op("BlurCamActivate", &GameController::BlurCamActivate)
        .op("BlurCamDeActivate", &GameController::BlurCamDeActivate);
}

}  // namespace game
