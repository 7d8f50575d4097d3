/*
 * Browses the characters with counter, which picks the display, and copies it into
 * StaticVariables::CharachterId, which the lock, buy and play steps read. Cash and ownership live
 * in the preference store, so a purchase is written there first and the lock widgets are then
 * refreshed from the stored flag. Popups hide parts of the header, and their OK handlers bring
 * those parts back.
 */
#include "game/menus/charachter_selection_ui.h"

#include <string>

#include "engine/prefs/preference_store.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "game/menus/level_selection_ui_control.h"
#include "game/menus/stored_progress.h"
#include "game/state/static_variables.h"

namespace game {
namespace {
// CharachterId is shared state, so the lock, buy and play steps check it here before building a
// preference key from it.
bool shownInShop(int index) { return index >= 0 && index < CharachterSelectionUI::kCharacterCount; }
}  // namespace

// Only a stored 1 counts as owned, the value BuyButtonPressed writes.
bool CharachterSelectionUI::owned(int index) const {
    return prefs().getInt(StaticVariables::CharPrefs + std::to_string(index)) == 1;
}

// An index without a display is ignored, so browsing still works when the scene lists fewer
// displays than kCharacterCount.
void CharachterSelectionUI::showCharacter(int index, bool active) {
    if (index >= 0 && index < int(Charachters.size())) setObjectActive(Charachters[size_t(index)], active);
}

// Serves the cash popup, which hides all three buttons; the locked popup switches only the last
// two and leaves PlayButton alone.
void CharachterSelectionUI::showHeader(bool play, bool others) {
    setObjectActive(PlayButton, play);
    setObjectActive(PauseButton, others);
    setObjectActive(UpperWatchVideoButton, others);
}

void CharachterSelectionUI::start() {
    world().time().setTimeScale(1);
    // A counter the scene set outside the shop's characters would browse
    // past the displays.
    const int fixed = storedIndex(*this, "character counter", counter, kCharacterCount);
    // The display of the old counter is hidden before the counter changes, as afterwards its index
    // would be lost. Next also goes if the corrected counter is the last character.
    if (fixed != counter) {
        showCharacter(counter, false);
        counter = fixed;
        StaticVariables::CharachterId = counter;
        showCharacter(counter, true);
        if (counter == kCharacterCount - 1) setObjectActive(Next, false);
    }
    // Nothing comes before the first character. The id is set here as well because the correction
    // above writes it only when the counter had to change.
    if (counter == 0) {
        setObjectActive(Previous, false);
        StaticVariables::CharachterId = 0;
    }
    log().info("Charachter ID in start : " + std::to_string(StaticVariables::CharachterId));
    log().info(std::to_string(counter));
}

// Switches the three widgets together from the stored flag, so it has to run after CharachterId
// changes or a purchase is stored. An id outside the shop leaves them as they were.
void CharachterSelectionUI::UnlockClearButtons() {
    const int index = StaticVariables::CharachterId;
    if (!shownInShop(index)) return;
    const bool locked = !owned(index);
    setObjectActive(Lock, locked);
    setObjectActive(PriceTag, locked);
    setObjectActive(UnlockButton, locked);
}

void CharachterSelectionUI::NextButtonPressed() {
    log().info("InsideNext");
    // The last index is 2, so a press at counter 2 changes nothing, even if the button is still
    // visible.
    if (counter + 1 >= kCharacterCount) return;
    showCharacter(counter, false);
    ++counter;
    StaticVariables::CharachterId = counter;
    log().info("Charachter ID : " + std::to_string(StaticVariables::CharachterId));
    showCharacter(counter, true);
    // After a step forward there is a character to go back to, whatever start or an earlier press
    // did to this button.
    setObjectActive(Previous, true);
    UnlockClearButtons();
    if (counter == kCharacterCount - 1) setObjectActive(Next, false);
}

// Mirrors NextButtonPressed: it stops at 0, brings Next back after a step, and hides Previous on
// reaching the first character.
void CharachterSelectionUI::PreviousButtonPressed() {
    if (counter <= 0) return;
    showCharacter(counter, false);
    --counter;
    StaticVariables::CharachterId = counter;
    log().info("Charachter ID : " + std::to_string(StaticVariables::CharachterId));
    showCharacter(counter, true);
    setObjectActive(Next, true);
    UnlockClearButtons();
    if (counter == 0) {
        setObjectActive(Previous, false);
        setObjectActive(Next, true);
    }
}

void CharachterSelectionUI::BuyButtonPressed() {
    const int index = StaticVariables::CharachterId;
    if (!shownInShop(index)) return;
    const int cash = storedCash(*this);
    // Cash equal to the price is enough: were the price 500, a player with 500 would buy and keep
    // 0, while 499 opens the popup and stores nothing.
    if (cash < StaticVariables::CharacterPrice) {
        showHeader(false, false);
        setObjectActive(NotEnoughCashInst, true);
        return;
    }
    prefs().setInt(StaticVariables::Cash, cash - StaticVariables::CharacterPrice);
    log().info("Player Cash : " + std::to_string(prefs().getInt(StaticVariables::Cash)));
    const std::string key = StaticVariables::CharPrefs + std::to_string(index);
    // The flag has to be stored before UnlockClearButtons runs, since that reads it back through
    // owned to take the lock away.
    prefs().setInt(key, 1);
    UnlockClearButtons();
    log().info("Index at char prefs" + std::to_string(index) + " : " + std::to_string(prefs().getInt(key)));
}

// An owned character raises the loading overlay and then asks for the next scene; one not owned
// opens the locked popup and stays here. An id outside the shop only reaches the log line.
void CharachterSelectionUI::PlayButtonPressed() {
    const int index = StaticVariables::CharachterId;
    if (shownInShop(index)) {
        if (owned(index)) {
            setObjectActive(Loading, true);
            world().loadScene("LevelSelection");
        } else {
            setObjectActive(PauseButton, false);
            setObjectActive(UpperWatchVideoButton, false);
            setObjectActive(CharcterLockedInst, true);
        }
    }
    log().info("Charachter ID in Level Selection : " + std::to_string(StaticVariables::CharachterId));
}

// Restores the whole header that the failed purchase hid, PlayButton included.
void CharachterSelectionUI::NotEnoughCashInstOkPressed() {
    showHeader(true, true);
    setObjectActive(NotEnoughCashInst, false);
}

// Undoes just what the locked branch of PlayButtonPressed switched, so PlayButton is not touched.
void CharachterSelectionUI::OkButtonCharLockedInstPressed() {
    setObjectActive(PauseButton, true);
    setObjectActive(UpperWatchVideoButton, true);
    setObjectActive(CharcterLockedInst, false);
}

void CharachterSelectionUI::BackButtonPressed() {
    setObjectActive(Loading, true);
    world().loadScene("MainMenu");
}

void CharachterSelectionUI::reflect(engine::TypeBuilder<CharachterSelectionUI>& t) {
    using C = CharachterSelectionUI;
    // UnlockClearButtons is registered beside the button handlers, so it can also be called by
    // name to refresh the lock widgets.
    t.name("CharachterSelectionUI")
        .base<engine::Behaviour>()
        .field("Next", &C::Next)
        .field("Previous", &C::Previous)
        .field("Charachters", &C::Charachters)
        .field("CharcterLockedInst", &C::CharcterLockedInst)
        .field("Lock", &C::Lock)
        .field("PriceTag", &C::PriceTag)
        .field("UnlockButton", &C::UnlockButton)
        .field("NotEnoughCashInst", &C::NotEnoughCashInst)
        .field("PlayButton", &C::PlayButton)
        .field("PauseButton", &C::PauseButton)
        .field("UpperWatchVideoButton", &C::UpperWatchVideoButton)
        .field("Loading", &C::Loading)
        .field("counter", &C::counter)
        .op("NextButtonPressed", &C::NextButtonPressed)
        .op("PreviousButtonPressed", &C::PreviousButtonPressed)
        .op("PlayButtonPressed", &C::PlayButtonPressed)
        .op("BackButtonPressed", &C::BackButtonPressed)
        .op("BuyButtonPressed", &C::BuyButtonPressed)
        .op("NotEnoughCashInstOkPressed", &C::NotEnoughCashInstOkPressed)
        .op("OkButtonCharLockedInstPressed", &C::OkButtonCharLockedInstPressed)
        .op("UnlockClearButtons", &C::UnlockClearButtons);
}

}  // namespace game
