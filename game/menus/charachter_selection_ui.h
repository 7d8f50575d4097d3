// CharachterSelectionUI: the character shop. Three characters are browsed one
// at a time; one not owned shows its lock, price tag and buy button and is
// bought in one step for StaticVariables::CharacterPrice (kept by
// PriceChange). Play continues to "LevelSelection" with an owned character;
// back returns to "MainMenu". The character shown is StaticVariables::
// CharachterId; ownership is the stored "Chars" + index.
#pragma once

#include <vector>

#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace game {

class CharachterSelectionUI : public engine::Behaviour {
public:
    using ObjectRef = engine::Ref<engine::SceneObject>;
    static constexpr int kCharacterCount = 3;

    ObjectRef Next;
    ObjectRef Previous;
    std::vector<ObjectRef> Charachters;
    ObjectRef CharcterLockedInst;
    ObjectRef Lock;
    ObjectRef PriceTag;
    ObjectRef UnlockButton;
    ObjectRef NotEnoughCashInst;
    ObjectRef PlayButton;
    ObjectRef PauseButton;
    ObjectRef UpperWatchVideoButton;
    ObjectRef Loading;
    int counter = 0;

    void start() override;

    void NextButtonPressed();
    void PreviousButtonPressed();
    void PlayButtonPressed();
    void BackButtonPressed();
    void BuyButtonPressed();
    void NotEnoughCashInstOkPressed();
    void OkButtonCharLockedInstPressed();
    void UnlockClearButtons();

    static void reflect(engine::TypeBuilder<CharachterSelectionUI>& t);

private:
    bool owned(int index) const;
    void showCharacter(int index, bool active);
    void showHeader(bool play, bool others);
};

}  // namespace game
