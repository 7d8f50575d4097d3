/*
 * The button handlers work on the stored level count, the stored cash and
 * StaticVariables::levelId, the level being played or bought. Play and unlock read the stored
 * values again on every press, so changes made elsewhere are seen. A refused press opens a panel
 * that its own OK handler closes; the cash panel also hides Play and Back until then.
 */
#include "game/menus/level_selection_ui_control.h"

#include <string>

#include "engine/prefs/preference_store.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "game/menus/stored_progress.h"
#include "game/services/ads/ads_mediator.h"
#include "game/state/static_variables.h"

namespace game {

// An unset reference is skipped, so the handlers need no checks of their own.
void setObjectActive(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (engine::SceneObject* o = object.get()) o->setActive(active);
}

void LevelSelectionUIControl::PlayButtonPressed(int LevelId) {
    // Written before the lock check, so levelId keeps the pressed level even when play is refused.
    StaticVariables::levelId = LevelId;
    const int unlocked = storedLevels(*this);
    if (unlocked < StaticVariables::levelId) {
        setObjectActive(LevelLocked, true);
        return;
    }
    setObjectActive(LoadingScreen, true);
    // With only level 1 unlocked the scene loads without an ad request; from 2 on one is made
    // first. A missing mediator is logged and does not stop the load.
    if (unlocked >= 2) {
        Ads_Mediator::Is_level_Completed = false;
        if (Ads_Mediator* m = Ads_Mediator::Ads_Mediator_instance.get())
            m->Call_AdNetwork(Ads_Type::Show_Interstitial);
        else
            log().error("LevelSelectionUIControl: no Ads_Mediator_instance for the interstitial");
    }
    world().loadScene("GamePlay");
}

void LevelSelectionUIControl::UnlockLevelButtonPressed() {
    const int unlocked = storedLevels(*this);
    // Levels open strictly in order: with 3 unlocked only levelId 4 can be bought, while 3 and 5
    // both bring up the panel.
    if (StaticVariables::levelId != unlocked + 1) {
        setObjectActive(UnlockPreviousLevelToUnlockInst, true);
        return;
    }
    // Past the last level there is nothing to sell, so the press ends without a panel or a charge.
    if (StaticVariables::levelId > kLevelCount) return;
    const int cash = storedCash(*this);
    // Cash equal to the price is enough and leaves a balance of 0.
    if (cash < StaticVariables::LevelPrice) {
        setObjectActive(PlayButton, false);
        setObjectActive(BackButton, false);
        setObjectActive(NotEnoughCash, true);
        return;
    }
    // Both stored values change only after every check has passed, so a refused purchase alters
    // neither cash nor progress.
    prefs().setInt(StaticVariables::Cash, cash - StaticVariables::LevelPrice);
    log().info("Player Cash : " + std::to_string(prefs().getInt(StaticVariables::Cash)));
    prefs().setInt(StaticVariables::LevelPrefs, unlocked + 1);
    UnlockClearButtons();
    log().info("Index at level prefs : " + std::to_string(prefs().getInt(StaticVariables::LevelPrefs)));
}

// Takes the purchase controls away once the level is bought; nothing in this class turns them back
// on.
void LevelSelectionUIControl::UnlockClearButtons() {
    setObjectActive(UnlockLevelButton, false);
    setObjectActive(PriceTag, false);
}

void LevelSelectionUIControl::BackButtonPressed() {
    setObjectActive(LoadingScreen, true);
    world().loadScene("MainMenu");
}

void LevelSelectionUIControl::LevelLockedInstOKPressed() { setObjectActive(LevelLocked, false); }

void LevelSelectionUIControl::CompletePreviousLevelInstOKPressed() {
    setObjectActive(PlayButton, true);
    setObjectActive(BackButton, true);
    setObjectActive(UnlockPreviousLevelToUnlockInst, false);
}

// Reverses the three switches UnlockLevelButtonPressed() makes when cash is short.
void LevelSelectionUIControl::NotEnoughCashOKPressed() {
    setObjectActive(PlayButton, true);
    setObjectActive(BackButton, true);
    setObjectActive(NotEnoughCash, false);
}

void LevelSelectionUIControl::reflect(engine::TypeBuilder<LevelSelectionUIControl>& t) {
    using C = LevelSelectionUIControl;
    t.name("LevelSelectionUIControl")
        .base<engine::Behaviour>()
        .field("LoadingScreen", &C::LoadingScreen)
        .field("UnlockPreviousLevelToUnlockInst", &C::UnlockPreviousLevelToUnlockInst)
        .field("NotEnoughCash", &C::NotEnoughCash)
        .field("LevelLocked", &C::LevelLocked)
        .field("BackButton", &C::BackButton)
        .field("PlayButton", &C::PlayButton)
        .field("UnlockLevelButton", &C::UnlockLevelButton)
        .field("PriceTag", &C::PriceTag)
        .op("PlayButtonPressed", &C::PlayButtonPressed)
        .op("UnlockLevelButtonPressed", &C::UnlockLevelButtonPressed)
        .op("BackButtonPressed", &C::BackButtonPressed)
        .op("LevelLockedInstOKPressed", &C::LevelLockedInstOKPressed)
        .op("CompletePreviousLevelInstOKPressed", &C::CompletePreviousLevelInstOKPressed)
        .op("NotEnoughCashOKPressed", &C::NotEnoughCashOKPressed)
        .op("UnlockClearButtons", &C::UnlockClearButtons);
}

}  // namespace game
