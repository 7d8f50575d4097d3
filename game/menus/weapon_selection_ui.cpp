/*
 * Drives the weapon shop around one index, counter. start restores it from the store and the
 * browse buttons move it through browseTo, while update and fixedUpdate refresh the price, name
 * and bars from it. The price goes through the static WeaponStats::WeaponPrice, which both buying
 * steps read, and ownership is a stored 1 under the weapon's own key. Panels that open over the
 * shop hide the header buttons, and their closing handlers bring them back.
 */
#include "game/menus/weapon_selection_ui.h"

#include <algorithm>
#include <string>

#include "engine/prefs/preference_store.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/time/time.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/menus/level_selection_ui_control.h"
#include "game/menus/price_change.h"
#include "game/menus/stored_progress.h"

namespace game {
namespace {
constexpr const char* kLastWeaponKey = "LastWapon";
constexpr const char* kCashKey = "Cash";
}  // namespace

bool WeaponSelectionUI::owned(int index) const {
    // Ownership is read from the store on each call, so a purchase counts as soon as
    // BuyButtonPressed has written its 1.
    return prefs().getInt(WeaponStats::WeaponPrefs + std::to_string(index)) == 1;
}

void WeaponSelectionUI::showWeapon(int index, bool active) {
    // The range check lets callers pass counter as it is, even when Weapons is empty and counter
    // is 0.
    if (index >= 0 && index < weaponCount()) setObjectActive(Weapons[size_t(index)], active);
}

void WeaponSelectionUI::showHeader(bool shown) {
    setObjectActive(PlayButton, shown);
    setObjectActive(PauseButton, shown);
    setObjectActive(UpperWatchVideoButton, shown);
}

void WeaponSelectionUI::start() {
    world().time().setTimeScale(1);
    if (!prefs().hasKey(kLastWeaponKey)) prefs().setInt(kLastWeaponKey, 0);
    // With 5 weapons a stored 9 opens the shop on index 4, so a list that has become shorter still
    // opens on its last weapon.
    counter = storedIndex(*this, "\"LastWapon\"", prefs().getInt(kLastWeaponKey), weaponCount());
    WeaponStats::WeaponId = counter;
    // Hides the button that leads off the end of the list; the other one keeps the state the scene
    // gave it.
    if (counter == 0)
        setObjectActive(Previous, false);
    else if (counter == weaponCount() - 1)
        setObjectActive(Next, false);
    showWeapon(WeaponStats::WeaponId, true);
    log().info(std::to_string(counter));
}

void WeaponSelectionUI::update() {
    // WeaponPrices may be shorter than Weapons; for a weapon without an entry the price and its
    // label stay as they were.
    if (counter < 0 || counter >= int(WeaponPrices.size())) return;
    WeaponStats::WeaponPrice = WeaponPrices[size_t(counter)];
    if (engine::Text* label = Price.get()) label->text = priceLine(WeaponStats::WeaponPrice);
}

void WeaponSelectionUI::fixedUpdate() {
    if (counter < 0 || counter >= int(weapon_Stats.size())) return;
    const WeaponStats& stats = weapon_Stats[size_t(counter)];
    // Each step covers the fraction t of the remaining distance, capped at 1 so that a long step
    // cannot overshoot. With a step of 0.02 s, t is 0.06 and a bar at 50 heading for 100 moves to
    // 53, then to 55.82.
    const float t = std::min(3.0f * time().fixedDeltaTime(), 1.0f);
    auto ease = [t](const engine::Ref<engine::Slider>& bar, float target) {
        if (engine::Slider* s = bar.get()) s->setValue(s->value() + (target - s->value()) * t);
    };
    ease(Damage, stats.Damage);
    ease(Accuracy, stats.Accuracy);
    ease(Range, stats.Range);
    if (engine::Text* label = Name.get()) label->text = stats.Name;
}

void WeaponSelectionUI::UnlockClearButtons() {
    const bool locked = !owned(counter);
    setObjectActive(Lock, locked);
    setObjectActive(PriceTag, locked);
    setObjectActive(UnlockButton, locked);
}

void WeaponSelectionUI::browseTo(int index) {
    // The old model is hidden before counter changes, because counter is the record of which model
    // is showing.
    showWeapon(counter, false);
    counter = index;
    WeaponStats::WeaponId = counter;
    log().info("Weapon ID : " + std::to_string(WeaponStats::WeaponId));
    showWeapon(counter, true);
}

void WeaponSelectionUI::NextButtonPressed() {
    log().info("InsideNext");
    // Checked here as well as by hiding the button, so a press that still arrives at the last
    // weapon changes nothing.
    if (counter + 1 >= weaponCount()) return;
    browseTo(counter + 1);
    setObjectActive(Previous, true);
    // Must follow browseTo, since it reads the ownership of the weapon counter now points to.
    UnlockClearButtons();
    if (counter == weaponCount() - 1) setObjectActive(Next, false);
}

void WeaponSelectionUI::PreviousButtonPressed() {
    if (counter <= 0) return;
    browseTo(counter - 1);
    setObjectActive(Next, true);
    UnlockClearButtons();
    if (counter == 0) {
        setObjectActive(Previous, false);
        setObjectActive(Next, true);
    }
}

void WeaponSelectionUI::BuyButtonInitialPressed() {
    const int cash = storedCash(*this);
    showHeader(false);
    // This step just picks the panel to open; no cash moves until BuyButtonPressed, which checks
    // the balance again.
    if (cash < WeaponStats::WeaponPrice) {
        setObjectActive(NotEnoughCashInst, true);
        setObjectActive(BuyConfirmInst, false);
    } else {
        setObjectActive(BuyConfirmInst, true);
    }
}

void WeaponSelectionUI::BuyButtonPressed() {
    // The index is taken once, so the key, the purchase and the log line all concern the same
    // weapon.
    const int index = counter;
    const std::string key = WeaponStats::WeaponPrefs + std::to_string(index);
    // A second press on the confirmation ends here, so a weapon already bought is not charged for
    // again.
    if (prefs().getInt(key) != 0) return;
    // The browse buttons stay usable under the confirmation, so the weapon
    // confirmed may cost more than the one the balance was checked for.
    const int cash = storedCash(*this);
    if (cash < WeaponStats::WeaponPrice) {
        setObjectActive(BuyConfirmInst, false);
        setObjectActive(NotEnoughCashInst, true);
        return;
    }
    // The check above keeps the new balance at 0 or more: 500 less a price of 300 leaves 200.
    prefs().setInt(kCashKey, cash - WeaponStats::WeaponPrice);
    log().info("Player Cash : " + std::to_string(prefs().getInt(kCashKey)));
    prefs().setInt(key, 1);
    // Called after the ownership key is written, because it reads that key to decide whether to
    // hide the lock, price tag and unlock button.
    UnlockClearButtons();
    setObjectActive(BuyConfirmInst, false);
    setObjectActive(WeaponBoughtInst, true);
    log().info("Index at weapon prefs" + std::to_string(index) + " : " + std::to_string(prefs().getInt(key)));
}

void WeaponSelectionUI::BuyConfirmInst_CanclePressed() {
    showHeader(true);
    setObjectActive(BuyConfirmInst, false);
}

void WeaponSelectionUI::NotEnoughCashInstOkPressed() {
    showHeader(true);
    setObjectActive(NotEnoughCashInst, false);
    // BuyButtonPressed can reach this notice from the confirmation, so both panels are closed
    // whichever way it was opened.
    setObjectActive(BuyConfirmInst, false);
}

void WeaponSelectionUI::WeaponBoughtInstOkPressed() {
    showHeader(true);
    setObjectActive(WeaponBoughtInst, false);
}

void WeaponSelectionUI::OkButtonCharLockedInstPressed() {
    showHeader(true);
    setObjectActive(WeaponLockedInst, false);
}

void WeaponSelectionUI::PlayButtonPressed() {
    // The weapon shown: WeaponId has become a kit slot if play was pressed
    // already in this frame.
    const int index = counter;
    if (index < weaponCount() && owned(index)) {
        setObjectActive(LevelWeapons, false);
        setObjectActive(Loading, true);
        // Remembered on this branch alone, so looking at a locked weapon and pressing play does
        // not change where the shop opens next.
        prefs().setInt(kLastWeaponKey, index);
        // Computed from index and not from WeaponId itself, so a repeated press gives the same
        // slot: entry 2 becomes 5 both times.
        WeaponStats::WeaponId = index + kSlotOffset;
        world().loadScene("LevelSelection");
    } else {
        showHeader(false);
        setObjectActive(WeaponLockedInst, true);
    }
    log().info("Weapon ID in Level Selection : " + std::to_string(WeaponStats::WeaponId));
}

void WeaponSelectionUI::BackButtonPressed() {
    setObjectActive(LevelWeapons, false);
    setObjectActive(Loading, true);
    world().loadScene("MainMenu");
}

void WeaponSelectionUI::reflect(engine::TypeBuilder<WeaponSelectionUI>& t) {
    using W = WeaponSelectionUI;
    // Members are registered under these strings, so whatever looks one up by name depends on the
    // spelling, including that of BuyConfirmInst_CanclePressed.
    t.name("WeaponSelectionUI")
        .base<engine::Behaviour>()
        .field("Next", &W::Next)
        .field("Previous", &W::Previous)
        .field("Weapons", &W::Weapons)
        .field("WeaponPrices", &W::WeaponPrices)
        .field("weapon_Stats", &W::weapon_Stats)
        .field("Lock", &W::Lock)
        .field("PriceTag", &W::PriceTag)
        .field("UnlockButton", &W::UnlockButton)
        .field("WeaponLockedInst", &W::WeaponLockedInst)
        .field("NotEnoughCashInst", &W::NotEnoughCashInst)
        .field("BuyConfirmInst", &W::BuyConfirmInst)
        .field("WeaponBoughtInst", &W::WeaponBoughtInst)
        .field("PlayButton", &W::PlayButton)
        .field("PauseButton", &W::PauseButton)
        .field("UpperWatchVideoButton", &W::UpperWatchVideoButton)
        .field("LevelWeapons", &W::LevelWeapons)
        .field("Loading", &W::Loading)
        .field("Damage", &W::Damage)
        .field("Accuracy", &W::Accuracy)
        .field("Range", &W::Range)
        .field("Name", &W::Name)
        .field("Price", &W::Price)
        .field("counter", &W::counter)
        .op("NextButtonPressed", &W::NextButtonPressed)
        .op("PreviousButtonPressed", &W::PreviousButtonPressed)
        .op("PlayButtonPressed", &W::PlayButtonPressed)
        .op("BackButtonPressed", &W::BackButtonPressed)
        .op("BuyButtonInitialPressed", &W::BuyButtonInitialPressed)
        .op("BuyButtonPressed", &W::BuyButtonPressed)
        .op("BuyConfirmInst_CanclePressed", &W::BuyConfirmInst_CanclePressed)
        .op("NotEnoughCashInstOkPressed", &W::NotEnoughCashInstOkPressed)
        .op("WeaponBoughtInstOkPressed", &W::WeaponBoughtInstOkPressed)
        .op("OkButtonCharLockedInstPressed", &W::OkButtonCharLockedInstPressed)
        .op("UnlockClearButtons", &W::UnlockClearButtons);
}

}  // namespace game
