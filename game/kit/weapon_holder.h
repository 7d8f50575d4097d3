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
//
// The off-hand throw: "Grenade" (G, the touch button) throws one of the
// player's grenades, through the weapon-selection routine with
// (current slot, true, true): the weapon in hand goes down, a grenade
// (an instance of the template grenadeTemplate) comes up in the off hand
// and swings over, leaves the hand halfway through throwTime towards the
// centre of the view at throwSpeed (plus throwLift upwards, so a throw
// straight ahead arcs), and the weapon comes back up. No throw while the
// player has no grenades, has not the controls, is paused, works on a
// device (StaticVariables.Function), or is already switching.
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace game {

class Weapon;

class WeaponHolder : public engine::Behaviour {
public:
    std::vector<engine::Ref<Weapon>> weaponOrder;
    float switchTime = 0.3f;
    // The off-hand throw.
    float throwTime = 0.6f;
    int grenades = 2;  // carried: the mission's supply
    std::string grenadeTemplate = "Grenade";
    float throwSpeed = 12;  // metres a second along the view
    float throwLift = 3;    // metres a second upwards besides
    // The body whose colliders the grenade passes through; when null, the
    // weapons' shooter.
    engine::Ref<engine::SceneObject> thrower;

    // State: the selected slot, -1 before the start; a switch under way.
    int currentSlot = -1;
    bool switching = false;
    int grenadesThrown = 0;
    engine::Ref<engine::SceneObject> heldGrenade;  // in the off hand mid-throw

    // Switches to a slot at once, owned or not (scene events and scripts);
    // a slot outside the order is logged and changes nothing.
    void SelectWeapon(int slot);
    // The weapon-selection routine: lowers the weapon in hand and raises the
    // one in `slot`. With offHandThrow the hand throws first (the weapon is
    // down meanwhile); with endOffHandThrow as well, the throw returns to
    // the weapon that was in hand and `slot` is not taken. A throw that
    // cannot be made now (canThrow) does nothing.
    engine::Routine WeaponSelection(int slot, bool offHandThrow, bool endOffHandThrow);
    // The off-hand throw of the weapon in hand (a scene event may bind it).
    engine::Routine ThrowGrenade();
    // Whether the off-hand throw may start now.
    bool canThrow() const;
    // The selected weapon, or nullptr.
    Weapon* current() const;
    // The next owned slot after `from` in `step` direction (+1 or -1),
    // wrapping; `from` itself when no other is owned.
    int nextOwned(int from, int step) const;

    void start() override;
    void update() override;
    void onEnable() override;
    void onDisable() override;

    static void reflect(engine::TypeBuilder<WeaponHolder>& t);

private:
    bool validSlot(int slot) const;
    void show(int slot);
    engine::SceneObject* throwerBody() const;
    // A grenade in the off hand, or nullptr (logged) without the template.
    engine::SceneObject* takeGrenade();
};

}  // namespace game
