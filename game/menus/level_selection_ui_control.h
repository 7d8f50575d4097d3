// LevelSelectionUIControl: the level-selection screen's play, unlock and back
// buttons and its three instruction panels (level locked, complete the
// previous level first, not enough cash).
//
// Play (the button's argument names the level) plays an unlocked level, with
// an interstitial first once the player has unlocked more than the first
// level; unlock raises the stored "Levels" by one against StaticVariables::
// LevelPrice when levelId (the carousel's page) is the next locked level.
#pragma once

#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace game {

class LevelSelectionUIControl : public engine::Behaviour {
public:
    using ObjectRef = engine::Ref<engine::SceneObject>;

    ObjectRef LoadingScreen;
    ObjectRef UnlockPreviousLevelToUnlockInst;
    ObjectRef NotEnoughCash;
    ObjectRef LevelLocked;
    ObjectRef BackButton;
    ObjectRef PlayButton;
    ObjectRef UnlockLevelButton;
    ObjectRef PriceTag;

    void PlayButtonPressed(int LevelId);
    void UnlockLevelButtonPressed();
    void BackButtonPressed();
    void LevelLockedInstOKPressed();
    void CompletePreviousLevelInstOKPressed();
    void NotEnoughCashOKPressed();
    void UnlockClearButtons();

    static void reflect(engine::TypeBuilder<LevelSelectionUIControl>& t);
};

// Switches an optional scene object on or off.
void setObjectActive(const engine::Ref<engine::SceneObject>& object, bool active);

}  // namespace game
