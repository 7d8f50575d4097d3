// WeaponSelectionUI: the weapon shop. Weapons are browsed one at a time with
// their name, price and three stat bars (damage, accuracy, range) easing
// towards the weapon's values every physics step. A weapon not owned is
// bought in two steps (buy, then confirm); play takes an owned weapon into
// the missions as kit slot index + 3 (WeaponStats::WeaponId) and remembers it
// in "LastWapon", where the shop opens next time.
//
// Weapons, WeaponPrices and weapon_Stats are parallel, one entry per weapon.
// The price line and the bars follow `counter`, the weapon shown, which stays
// inside the arrays also after play has turned WeaponId into a kit slot.
#pragma once

#include <vector>

#include "engine/core/object.h"
#include "engine/scene/component.h"
#include "game/state/weapon_stats.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine

namespace game {

class WeaponSelectionUI : public engine::Behaviour {
public:
    using ObjectRef = engine::Ref<engine::SceneObject>;
    static constexpr int kSlotOffset = 3;  // shop entry i is the kit's weapon slot i + 3

    ObjectRef Next;
    ObjectRef Previous;
    std::vector<ObjectRef> Weapons;
    std::vector<int> WeaponPrices;
    std::vector<WeaponStats> weapon_Stats;
    ObjectRef Lock;
    ObjectRef PriceTag;
    ObjectRef UnlockButton;
    ObjectRef WeaponLockedInst;
    ObjectRef NotEnoughCashInst;
    ObjectRef BuyConfirmInst;
    ObjectRef WeaponBoughtInst;
    ObjectRef PlayButton;
    ObjectRef PauseButton;
    ObjectRef UpperWatchVideoButton;
    ObjectRef LevelWeapons;
    ObjectRef Loading;
    engine::Ref<engine::Slider> Damage;
    engine::Ref<engine::Slider> Accuracy;
    engine::Ref<engine::Slider> Range;
    engine::Ref<engine::Text> Name;
    engine::Ref<engine::Text> Price;
    int counter = 0;

    void start() override;
    void update() override;
    void fixedUpdate() override;

    void NextButtonPressed();
    void PreviousButtonPressed();
    void PlayButtonPressed();
    void BackButtonPressed();
    void BuyButtonInitialPressed();
    void BuyButtonPressed();
    void BuyConfirmInst_CanclePressed();
    void NotEnoughCashInstOkPressed();
    void WeaponBoughtInstOkPressed();
    void OkButtonCharLockedInstPressed();
    void UnlockClearButtons();

    static void reflect(engine::TypeBuilder<WeaponSelectionUI>& t);

private:
    int weaponCount() const { return int(Weapons.size()); }
    bool owned(int index) const;
    void showWeapon(int index, bool active);
    void showHeader(bool shown);
    void browseTo(int index);
};

}  // namespace game
