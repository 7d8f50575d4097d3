// WeaponHolder: the player's weapons in their fixed order (the slots). Each
// weapon carries its owned flag; only owned weapons can be selected. When it
// starts it marks slot WeaponStats.WeaponId owned and selects it (the
// mission or the weapon shop set it before the scene's first frame), and
// marks as owned each slot i + 3 whose shop entry i the player has bought
// ("weaponsprefs" + i). A WeaponId that names no slot is logged once and
// the first owned weapon is taken instead.
//
// While the player has the controls, "Weapon1".."Weapon4" (keys 1 to 4)
// select slots 1 to 4 and the "Mouse ScrollWheel" axis steps to the next or
// previous owned slot. A switch lowers the weapon in hand and raises the new
// one, switchTime seconds in all.
#pragma once

#include <vector>

#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace game {

class Weapon;

class WeaponHolder : public engine::Behaviour {
public:
    std::vector<engine::Ref<Weapon>> weaponOrder;
    float switchTime = 0.3f;
    // The off-hand throw: a grenade template thrown from the off hand.
    float throwTime = 0.6f;

    // State: the selected slot, -1 before the start; a switch under way.
    int currentSlot = -1;
    bool switching = false;

    // Switches to a slot at once, owned or not (scene events and scripts);
    // a slot outside the order is logged and changes nothing.
    void SelectWeapon(int slot);
    // The weapon-selection routine: lowers the weapon in hand and raises the
    // one in `slot`. With offHandThrow the hand throws first (the weapon is
    // down meanwhile); with endOffHandThrow as well, the throw returns to
    // the weapon that was in hand and `slot` is not taken.
    engine::Routine WeaponSelection(int slot, bool offHandThrow, bool endOffHandThrow);
    // The selected weapon, or nullptr.
    Weapon* current() const;
    // The next owned slot after `from` in `step` direction (+1 or -1),
    // wrapping; `from` itself when no other is owned.
    int nextOwned(int from, int step) const;

    void start() override;
    void update() override;

    static void reflect(engine::TypeBuilder<WeaponHolder>& t);

private:
    bool validSlot(int slot) const;
    void show(int slot);
};

}  // namespace game
