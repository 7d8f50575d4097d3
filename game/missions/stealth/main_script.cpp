/*
 * Runs one stealth mission from the objective screen to its outcome. The start step resets the
 * shared StaticVariables and holds the player back; the play button leads through ActivateLevels
 * into play, where update runs the clock and checks for failure. Scene events report kills and
 * wins. LevelFailed, LevelComplete and m_failRan keep the two endings apart: Fail and FinishNew
 * each lock the HUD, fade, show their screen and call the services. Visibility of the time panel
 * is the gate for the clock, so Controls also stops and starts time.
 */
#include "game/missions/stealth/main_script.h"

#include "engine/components/audio_listener.h"
#include "engine/components/audio_source.h"
#include "engine/components/camera.h"
#include "engine/core/log.h"
#include "engine/prefs/preference_store.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/gui_texture.h"
#include "engine/ui/text.h"
#include "game/kit/camera_control.h"
#include "game/kit/first_person_player.h"
#include "game/kit/mouse_look.h"
#include "game/kit/screen_fader.h"
#include "game/missions/stealth/all_enimies_down_control.h"
#include "game/missions/stealth/time.h"
#include "game/services/ads/ads_mediator.h"
#include "game/services/ads/ads_with_delay.h"
#include "game/services/analytics/analytics_mediator.h"
#include "game/services/crosspromo/house_ad_server_data.h"
#include "game/state/static_variables.h"
#include "game/state/weapon_stats.h"

namespace game {

using engine::Ref;
using engine::SceneObject;
using SV = StaticVariables;

engine::Ref<MainScript> MainScript::instance;

namespace {

// Empty references are ignored, so a scene may leave out any panel, button or level part.
void show(const Ref<SceneObject>& ref, bool on) {
    if (SceneObject* o = ref.get()) o->setActive(on);
}

// Shown: the object's own switch is on (a parent may still hide it).
bool shown(const Ref<SceneObject>& ref) {
    const SceneObject* o = ref.get();
    return o && o->activeSelf();
}

void setText(const Ref<engine::Text>& ref, std::string value) {
    if (engine::Text* label = ref.get()) label->text = std::move(value);
}

void setFarClip(const Ref<SceneObject>& camera, float distance) {
    if (SceneObject* o = camera.get())
        if (auto* c = o->getComponent<engine::Camera>()) c->farClipPlane = distance;
}

}  // namespace

// --- 1. Instance, enable and start -------------------------------------------------

MainScript* MainScript::Instance(engine::World& world) {
    // Once the cached reference no longer resolves, the controller is searched for again.
    if (MainScript* cached = instance.get()) return cached;
    // The lookup goes by object name, so the controller's object must be called MainScript.
    SceneObject* holder = world.find("MainScript");
    MainScript* found = holder ? holder->getComponent<MainScript>() : nullptr;
    // A failed search stores an empty reference, so the next call tries again.
    instance = found;
    return found;
}

GameMenu* MainScript::currentLevel() {
    // Level ids count from 1: id 1 is entry 0. Id 0 gives -1 and is refused, as is id 11 with 10
    // records.
    int index = SV::levelId - 1;
    // The pointer leads into gameMenu itself, so callers change the real record, and resizing the
    // list would leave the pointer dangling.
    if (index >= 0 && size_t(index) < gameMenu.size()) return &gameMenu[size_t(index)];
    // Reported once, because update asks for the level every frame while the clock runs.
    if (!m_reportedMissingLevel) {
        m_reportedMissingLevel = true;
        log().error(object().path() + ": no level record for levelId " + std::to_string(SV::levelId) + " (" +
                    std::to_string(gameMenu.size()) + " records)");
    }
    return nullptr;
}

void MainScript::onEnable() {
    // Level 1 uses weapon 1 and all others weapon 2. This is set before the record check, so it
    // holds even without a level record.
    WeaponStats::WeaponId = SV::levelId == 1 ? 1 : 2;
    GameMenu* level = currentLevel();
    if (!level) return;
    if (SceneObject* root = FPSPlayerMain.get())
        if (SceneObject* start = level->PlayerPosition.get())
            root->transform().setRotation(start->transform().rotation());
    // Pieces are switched on here and never off; those of other levels keep the state the scene
    // gave them.
    for (const Ref<SceneObject>& piece : level->Level_Environment) show(piece, true);
}

void MainScript::start() {
    ResetAll();
    MissionStartServices();
}

void MainScript::ResetAll() {
    // Comes first, because the steps below write shared values such as IsAnimationOn, CanControl
    // and TotalTarget that must outlast the reset.
    SV::Reset(world().time());
    Ontime = true;
    // All levels are hidden first, and the one being played is shown again at the end.
    for (const GameMenu& record : gameMenu) show(record.LevelObj, false);
    // With so short a range the camera draws almost nothing behind the objective screen;
    // ActivateLevels raises it to 15.
    setFarClip(MainCamera, 1);
    SV::IsAnimationOn = true;
    GameMenu* level = currentLevel();
    if (level) setText(CanvasObject.ObjectiveText, level->ObjectiveText);
    show(CanvasObject.ObjectiveScreen, true);
    if (level) {
        // The start point's world position, so a player root that is turned
        // or moved does not carry the body away from it.
        if (SceneObject* body = FPSPlayer.get())
            if (SceneObject* start = level->PlayerPosition.get())
                body->transform().setPosition(start->transform().position());
        show(level->StartingAnimation, false);
        // The animation is switched off just above and comes on after half a second.
        if (level->StartingAnimation) startRoutine(Wait(level->StartingAnimation.get(), 0.5f, true), "Wait");
        show(level->EnemiesObj, true);
    }
    // Also hides the time panel, so the level's time does not run while the objective is being
    // read.
    Controls(false);
    show(CanvasObject.CountDown, false);
    // Looked up by its registered name, so this code does not depend on the type; where it is not
    // registered, the step is skipped.
    if (const engine::ComponentType* help = world().types().find("HelpScript"))
        if (engine::Component* tutorial = object().getComponent(*help)) tutorial->setEnabled(false);
    if (level) {
        show(level->LevelObj, true);
        const SceneObject* enemies = level->EnemiesObj.get();
        // The goal EnemyKill counts up to: four direct children mean four kills. At 0 no kill can
        // match it, since the counter is raised before the comparison.
        SV::TotalTarget = enemies ? int(enemies->childCount()) : 0;
    }
}

engine::Routine MainScript::Wait(SceneObject* target, float seconds, bool on) {
    // A reference replaces the raw pointer because the object may be destroyed during the wait;
    // show then does nothing.
    Ref<SceneObject> held(target);
    co_await engine::Wait{seconds};
    show(held, on);
}

// --- 2. Start sequence ------------------------------------------------------------

void MainScript::ObjectivePlayButton() {
    show(CanvasObject.ObjectiveScreen, false);
    // The first press plays the fade; later presses, when the objective is shown again, go
    // straight into play.
    if (onlyOnce) {
        ActivateLevels();
        return;
    }
    onlyOnce = true;
    startRoutine(StartAnimWait(), "StartAnimWait");
}

engine::Routine MainScript::StartAnimWait() {
    fadeTowards(1);
    // Gives the fade a second to run, so the level is switched on behind it before the fade is
    // reversed.
    co_await engine::Wait{1.0f};
    ActivateLevels();
    fadeTowards(-1);
}

// Lifts what ResetAll put in place: the animation flag, the short camera range and the locked
// controls. Enabling the controls shows the time panel and so starts the clock.
void MainScript::ActivateLevels() {
    GameMenu* level = currentLevel();
    if (level) show(level->StartingAnimation, false);
    SV::IsAnimationOn = false;
    if (SceneObject* screen = CanvasObject.ObjectiveScreen.get())
        if (auto* music = screen->getComponent<engine::AudioSource>()) music->mute = true;
    setFarClip(MainCamera, 15);
    if (level) show(level->EnemiesObj, true);
    Controls(true);
    FpsObject(true);
}

// The common lock for the objective screen, pause and both endings. Besides input it covers
// hearing, the HUD and, through the time panel, the clock and failure checks in update.
void MainScript::Controls(bool Action) {
    SV::CanControl = Action;
    if (SceneObject* camera = MainCamera.get())
        if (auto* ears = camera->getComponent<engine::AudioListener>()) ears->setEnabled(Action);
    show(CanvasObject.TimePanel, Action);
    Buttons(Action);
    Panals(Action);
}

void MainScript::Buttons(bool on) {
    for (const Ref<SceneObject>& b : CanvasObject.Buttons) show(b, on);
}

void MainScript::Panals(bool on) {
    for (const Ref<SceneObject>& p : CanvasObject.panals) show(p, on);
}

void MainScript::FpsObject(bool on) {
    if (SceneObject* body = FPSPlayer.get())
        if (auto* player = body->getComponent<FirstPersonPlayer>()) player->crosshairEnabled = on;
    // Reaches all GUI textures the world search returns, not just those belonging to the player.
    for (engine::GUITexture* picture : world().findObjectsOfType<engine::GUITexture>(true)) picture->setEnabled(on);
    for (const Ref<SceneObject>& o : FpsObj) show(o, on);
}

void MainScript::FPS_TP_switchToggle() {
    if (SceneObject* camera = MainCamera.get())
        if (auto* control = camera->getComponent<CameraControl>()) control->thirdPerson = !control->thirdPerson;
}

// Id 9 goes to 10 and 10 wraps to 1. Just the number changes; the running level is not reloaded.
void MainScript::ChangeLevelId() { SV::levelId = SV::levelId > 9 ? 1 : SV::levelId + 1; }

// --- 3. The frame ------------------------------------------------------------------

void MainScript::update() {
    setText(CanvasObject.TestingLevelIdText, std::to_string(SV::levelId));
    // The bar follows the shared Function flag and is switched on a mismatch only. Showing it
    // makes functionProgres start over from 0.
    bool barShown = shown(CanvasObject.FunctionProgressBar);
    if (SV::Function && !barShown)
        show(CanvasObject.FunctionProgressBar, true);
    else if (!SV::Function && barShown)
        show(CanvasObject.FunctionProgressBar, false);
    setText(CanvasObject.TargetText, std::to_string(SV::HitTargetCounter) + "/" + std::to_string(SV::TotalTarget));
    if (SceneObject* d = CanvasObject.DattackButton.get())
        if (auto* button = d->getComponent<engine::Button>()) button->interactable = SV::DCanAttack;

    const SceneObject* panel = CanvasObject.TimePanel.get();
    // The part below needs a visible time panel: while it or a parent is hidden, neither the clock
    // nor the failure checks run. The labels and the progress bar above are still updated.
    if (!panel || !panel->activeInHierarchy()) return;
    GameMenu* level = currentLevel();
    if (!level) return;
    // This can go on for the seconds before an ending hides the panel, so the check below must
    // cope with a mission already decided.
    level->LevelTime -= time().deltaTime();
    setText(CanvasObject.TimeText, time::ToHourseMinutesSeconds(level->LevelTime));
    checkForFailure(*level);
}

// The order of the checks decides the message: time, then health, then the flags from top to
// bottom. If CivilianDead and DetectedInCam are both set, the player reads the civilian text.
void MainScript::checkForFailure(GameMenu& level) {
    // A trigger or CivilianKilled may have raised LevelFailed in this very
    // frame, before any fail sequence began. The time and health checks come
    // first and would skip on that flag, and the detection check below is
    // never reached while they match: the mission would stand at 00:00 with
    // the controls on. So they stand back only for an outcome under way.
    const bool settled = SV::LevelComplete || m_failRan;
    // Exactly 0 still counts as in time. Ontime is cleared even when the outcome is settled, but a
    // won level does not fail any more.
    if (level.LevelTime < 0) {
        Ontime = false;
        if (settled) return;
        SV::LevelFailed = true;
        startFail("Time Over!", "Try To Eliminate All Guards And Gain Access To Next Section With in Given Time...");
        return;
    }
    // Health of 1 already counts as dead, while 1.5 plays on.
    if (SV::PlayerHealth <= 1.0f) {
        if (settled) return;
        log().info("Fail");
        SV::LevelFailed = true;
        startFail("Wasted!", "You Must Survive To Complete The Objective..");
        return;
    }
    // The detection flags stay set while the fail sequence runs its first
    // four seconds with the time panel still up; once it has started there
    // is nothing left to decide.
    if (!SV::LevelFailed || m_failRan) return;
    const char* title = nullptr;
    const char* text = nullptr;
    if (SV::CivilianDead) {
        title = "Civilian Dead!";
        text = "You Have Shot a Civilian...";
    } else if (SV::MetalDetector) {
        title = "Detected By Metal Detector!";
        text = "You Must Avoid Or Disable Any Metal Detectors...";
    } else if (SV::DetectedInCam) {
        title = "Detected By Surveillance Camera!";
        text = "You Must Avoid Or Disable Any Surveillance Cameras...";
    } else if (SV::DetectedInLaserBeam) {
        title = "Detected By Laser Beams!";
        text = "You Must Avoid Or Disable Any Laser Beams...";
    } else if (SV::OpponentAWon || SV::OpponentBWon) {
        title = "Beaten To The Finish!";
        text = "You Must Reach The Finish Before The Other Runners...";
    } else if (SV::SpikesHit) {
        title = "Soldier Died!";
        text = "You Have Failed To Perform Task...";
    } else {
        // LevelFailed without one of these flags starts nothing here. A new cause needs a branch
        // above or its own call to startFail, as PrisonGuardDownWithCamsON makes.
        return;
    }
    log().info("Fail");
    startFail(title, text);
}

// The texts are written before Fail can refuse a second run, so callers must first check that no
// ending is under way; otherwise the message on screen would be replaced.
void MainScript::startFail(const std::string& title, const std::string& text) {
    setText(CanvasObject.FailTextTitle, title);
    setText(CanvasObject.FailText, text);
    startRoutine(Fail(), "Fail");
}

// --- 4. Events bound in the scene -------------------------------------------------

void MainScript::EnemyKill(bool Action) {
    if (!Action) return;
    // Counted even after the mission is decided, so the HUD stays correct.
    SV::HitTargetCounter += 1;
    // The test for equality lets the event through once: with four guards the fourth kill raises
    // it, and a fifth report makes 5 and is ignored.
    if (SV::HitTargetCounter != SV::TotalTarget || SV::LevelFailed || SV::LevelComplete) return;
    GameMenu* level = currentLevel();
    SceneObject* content = level ? level->LevelObj.get() : nullptr;
    // The control must sit on the level's own content object; without it the last kill raises no
    // event and the level does not complete this way.
    if (auto* control = content ? content->getComponent<AllEnimiesDownControl>() : nullptr)
        control->OnAllEnimiesDown.invoke();
}

// Sets the flags and leaves the rest to checkForFailure, which starts the sequence. After a win
// the report is ignored.
void MainScript::CivilianKilled() {
    if (SV::LevelComplete) return;
    SV::LevelFailed = true;
    SV::CivilianDead = true;
}

void MainScript::PrisonGuardDownWithCamsON(SceneObject* Cams) {
    // Cameras that are missing or switched off, directly or through a parent, see nothing, and the
    // kill has no penalty.
    if (!Cams || !Cams->activeInHierarchy()) return;
    // A guard that falls as the mission is being won (the last one) or lost
    // must not start a second outcome on top of the first.
    if (SV::LevelComplete || SV::LevelFailed) return;
    // Set before the sequence starts, so another guard falling under the cameras returns above.
    // This cause has no flag of its own for checkForFailure, hence the direct call to startFail.
    SV::LevelFailed = true;
    startFail("Guard's Corpse Detected By Surveillance Cameras!",
              "You Must Avoid Killing Guards Under Surveillance Cameras. Disable Cameras First...");
}

void MainScript::LevelComplete(bool Action) {
    // A call with false would pay the award for a level that is not won.
    if (!Action || SV::LevelFailed || SV::LevelComplete) return;
    // Set before the routine starts: FinishNew has no guard of its own, and a second run would pay
    // the award twice.
    SV::LevelComplete = true;
    startRoutine(FinishNew(), "FinishNew");
}

// --- 5. Outcome sequences -------------------------------------------------------------

engine::Routine MainScript::Fail() {
    // The first run wins; any later start ends here without touching the screens or services.
    if (m_failRan) co_return;
    m_failRan = true;
    // This is a flag for other code. The time scale is left alone, so the waits below still
    // elapse.
    SV::Paused = true;
    FailStartServices();
    Buttons(false);
    Panals(false);
    co_await engine::Wait{2.5f};
    fadeTowards(1);
    // Time for the fade before guards, player and HUD are swapped for the fail screen, which makes
    // 2.5 + 1.5 = 4 seconds in all.
    co_await engine::Wait{1.5f};
    if (GameMenu* level = currentLevel()) show(level->EnemiesObj, false);
    show(FPSPlayer, false);
    // Hides the time panel, which ends the clock and the failure checks.
    Controls(false);
    show(CanvasObject.FailScreen, true);
    fadeTowards(-1);
    FailEndServices();
}

engine::Routine MainScript::FinishNew() {
    SV::Paused = true;
    SuccessStartServices();
    Buttons(false);
    Panals(false);
    // The win stays in view for 5 seconds, then the fade gets 1 more before the screens change.
    co_await engine::Wait{5.0f};
    fadeTowards(1);
    co_await engine::Wait{1.0f};
    Controls(false);
    // The award and the unlock are stored before the complete screen appears, so leaving from that
    // screen cannot lose them.
    AwardCash();
    LevelUnlock();
    show(CanvasObject.CompleteScreen, true);
    fadeTowards(-1);
    SuccessEndServices();
}

void MainScript::AwardCash() {
    GameMenu* level = currentLevel();
    if (!level) return;
    engine::PreferenceStore& store = prefs();
    // Adds to the stored balance on each call: 500 with an award of 200 becomes 700, and a second
    // call would make it 900.
    store.setInt(SV::Cash, store.getInt(SV::Cash) + level->AwardCash);
}

void MainScript::LevelUnlock() {
    engine::PreferenceStore& store = prefs();
    int unlocked = store.getInt(SV::LevelPrefs);
    // Progress moves only when the newest unlocked level is won. With 5 unlocked, winning level 5
    // stores 6, while replaying level 3 changes nothing.
    if (SV::levelId != unlocked) return;
    // The last level has no successor: with 10 records, winning level 10 leaves the value at 10.
    if (SV::levelId >= int(gameMenu.size())) return;
    store.setInt(SV::LevelPrefs, unlocked + 1);
}

engine::Routine MainScript::TimeLeft(int t) {
    show(CanvasObject.CountDown, true);
    // Lowered before it is shown, so a call with 5 displays 04 first and 00 last, one second each,
    // and hides the panel after 5 seconds.
    t = t - 1;
    setText(CanvasObject.CountDownText, time::ToDualDigit(t));
    co_await engine::Wait{1.0f};
    if (t <= 0) {
        show(CanvasObject.CountDown, false);
        co_return;
    }
    // Each second is a routine of its own, started with the lowered value.
    startRoutine(TimeLeft(t), "TimeLeft");
}

// --- 6. Pause, resume, navigation ------------------------------------------------------

void MainScript::PauseButtonPressed() {
    SV::Paused = true;
    world().time().setTimeScale(0);
    Controls(false);
    // These three must be read before the panels are hidden below, since ResumeButtonPressed uses
    // them to bring back what was showing.
    B = shown(CanvasObject.CountDown);
    F = shown(CanvasObject.FunctionProgressBar);
    H = shown(CanvasObject.HelpPanal);
    show(CanvasObject.CountDown, false);
    show(CanvasObject.FunctionProgressBar, false);
    show(CanvasObject.HelpPanal, false);
    // Without this, update would see the flag with the bar hidden and show it again over the pause
    // screen.
    SV::Function = false;
    show(CanvasObject.PauseScreen, true);
    PauseServices();
}

void MainScript::ResumeButtonPressed() {
    Controls(true);
    // Restores normal speed, which also lets routines held in a timed wait go on.
    world().time().setTimeScale(1);
    SV::Paused = false;
    if (B) show(CanvasObject.CountDown, true);
    if (F) show(CanvasObject.FunctionProgressBar, true);
    if (H) show(CanvasObject.HelpPanal, true);
    show(CanvasObject.PauseScreen, false);
}

void MainScript::loadWithOverlay(const char* scene) {
    // Shown before the load is requested, so the overlay is already switched on when loading
    // begins.
    show(CanvasObject.Loading, true);
    world().loadScene(scene);
}

// The player picks the next level in the selection scene; levelId is not advanced here.
void MainScript::NextLevelButton() { loadWithOverlay("LevelSelection"); }
void MainScript::HomeButtonLevelSuccess() { loadWithOverlay("MainMenu"); }
void MainScript::RestartLevelSuccess() { loadWithOverlay("GamePlay"); }
void MainScript::HomeButtonLevelFail() { loadWithOverlay("MainMenu"); }
void MainScript::RestartLevelFail() { loadWithOverlay("GamePlay"); }
void MainScript::HomeButtonPause() { loadWithOverlay("MainMenu"); }
void MainScript::RestartButtonPause() { loadWithOverlay("GamePlay"); }
void MainScript::ReateUsButton() { show(CanvasObject.RateUs, false); }
void MainScript::ReateUsCencleButton() { show(CanvasObject.RateUs, false); }
void MainScript::DAttackButton(bool action) { SV::DAttack = action; }

void MainScript::fadeTowards(int direction) {
    // The endings use 1 before they swap screens and -1 after. Without a fader they keep their
    // timing and change screens with no fade.
    if (ScreenFader* fader = fade.get()) fader->Fade(direction);
}

// --- 7. Service hook points -------------------------------------------------------------

// The services are persistent objects the start scene makes. A mission
// scene started on its own has none: each call is then skipped and the
// mission plays on without ads, countdown or events.

void MainScript::MissionStartServices() {
    if (Ads_Mediator* ads = Ads_Mediator::Ads_Mediator_instance.get())
        ads->Call_AdNetwork(Ads_Type::Request_Interstitial);
    if (Ads_withDelay* countdown = Ads_withDelay::Instance.get()) countdown->Show_Ad_In_Few_Seconds();
    if (Analytics_Mediator* analytics = Analytics_Mediator::Analytics_Mediator_instance.get())
        analytics->Call_Analytics(Analytics_Type::Level_Start_Event, SV::levelId);
}

void MainScript::FailStartServices() {
    // Runs as the ending begins; the ad of the ending itself follows from FailEndServices, once
    // the fail screen is up.
    if (Ads_withDelay* countdown = Ads_withDelay::Instance.get()) countdown->Quit_CoRoutine();
    if (Analytics_Mediator* analytics = Analytics_Mediator::Analytics_Mediator_instance.get())
        analytics->Call_Analytics(Analytics_Type::Level_Fail_Event, SV::levelId);
}

void MainScript::FailEndServices() {
    // A static value, written even without a mediator and ahead of the call, so it is already in
    // place when the ad is requested.
    Ads_Mediator::Is_level_Completed = false;
    if (Ads_Mediator* ads = Ads_Mediator::Ads_Mediator_instance.get()) ads->Call_AdNetwork(Ads_Type::Show_Interstitial);
}

void MainScript::SuccessStartServices() {
    if (Ads_withDelay* countdown = Ads_withDelay::Instance.get()) countdown->Quit_CoRoutine();
    if (Analytics_Mediator* analytics = Analytics_Mediator::Analytics_Mediator_instance.get())
        analytics->Call_Analytics(Analytics_Type::Level_Complete_Event, SV::levelId);
}

void MainScript::SuccessEndServices() {
    Ads_Mediator* ads = Ads_Mediator::Ads_Mediator_instance.get();
    if (!ads) return;
    // A win leads to either an ad or a review request, never both. Is_level_Completed is set in
    // the ad branch alone.
    if (Ads_Mediator::Is_Interstitial_Avalible) {
        Ads_Mediator::Is_level_Completed = true;
        ads->Call_AdNetwork(Ads_Type::Show_Interstitial);
    } else {
        ads->Call_Review_Request();
    }
}

void MainScript::PauseServices() {
    if (HouseAdServerData* house = HouseAdServerData::HouseAd_instance.get()) house->ShowHouseAd();
}

// The strings are the names scene data uses for fields and bound operations, so renaming a member
// must leave its string unchanged. The count of 10 given with gameMenu matches the id at which
// ChangeLevelId wraps.
void MainScript::reflect(engine::TypeBuilder<MainScript>& t) {
    t.name("MainScript")
        .base<engine::Behaviour>()
        .field("levelID", &MainScript::levelID)
        .field("weaponId", &MainScript::weaponId)
        .field("FPSPlayerMain", &MainScript::FPSPlayerMain)
        .field("FPSPlayer", &MainScript::FPSPlayer)
        .field("FPSPlayerRagdoll", &MainScript::FPSPlayerRagdoll)
        .field("MainCamera", &MainScript::MainCamera)
        .field("DirectionArrow", &MainScript::DirectionArrow)
        .field("fade", &MainScript::fade)
        .field("gameMenu", &MainScript::gameMenu)
        .count(10)
        .field("FpsObj", &MainScript::FpsObj)
        .field("CanvasObject", &MainScript::CanvasObject)
        .field("PlayerRotation", &MainScript::PlayerRotation)
        .field("Ontime", &MainScript::Ontime)
        .field("onlyOnce", &MainScript::onlyOnce)
        .field("B", &MainScript::B)
        .field("F", &MainScript::F)
        .field("H", &MainScript::H)
        .field("showObjective", &MainScript::showObjective)
        .op("ObjectivePlayButton", &MainScript::ObjectivePlayButton)
        .op("Controls", &MainScript::Controls)
        .op("FPS_TP_switchToggle", &MainScript::FPS_TP_switchToggle)
        .op("ChangeLevelId", &MainScript::ChangeLevelId)
        .op("EnemyKill", &MainScript::EnemyKill)
        .op("CivilianKilled", &MainScript::CivilianKilled)
        .op("PrisonGuardDownWithCamsON", &MainScript::PrisonGuardDownWithCamsON)
        .op("LevelComplete", &MainScript::LevelComplete)
        .op("Fail", &MainScript::Fail)
        .op("FinishNew", &MainScript::FinishNew)
        .op("AwardCash", &MainScript::AwardCash)
        .op("LevelUnlock", &MainScript::LevelUnlock)
        .op("TimeLeft", &MainScript::TimeLeft)
        .op("PauseButtonPressed", &MainScript::PauseButtonPressed)
        .op("ResumeButtonPressed", &MainScript::ResumeButtonPressed)
        .op("NextLevelButton", &MainScript::NextLevelButton)
        .op("HomeButtonLevelSuccess", &MainScript::HomeButtonLevelSuccess)
        .op("RestartLevelSuccess", &MainScript::RestartLevelSuccess)
        .op("HomeButtonLevelFail", &MainScript::HomeButtonLevelFail)
        .op("RestartLevelFail", &MainScript::RestartLevelFail)
        .op("HomeButtonPause", &MainScript::HomeButtonPause)
        .op("RestartButtonPause", &MainScript::RestartButtonPause)
        .op("ReateUsButton", &MainScript::ReateUsButton)
        .op("ReateUsCencleButton", &MainScript::ReateUsCencleButton)
        .op("DAttackButton", &MainScript::DAttackButton);
}

}  // namespace game
