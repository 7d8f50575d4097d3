// WeaponHolder: the player's weapons in their fixed order (the slots). When
// it starts it selects slot WeaponStats.WeaponId, which the mission or the
// weapon shop set before the scene's first frame: that weapon's object is on,
// every other one off.
#pragma once

#include <vector>

#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace game {

class Weapon;

class WeaponHolder : public engine::Behaviour {
public:
    std::vector<engine::Ref<Weapon>> weaponOrder;

    // State: the selected slot, -1 before the start.
    int currentSlot = -1;

    // Switches to a slot; a slot outside the order is logged and changes
    // nothing.
    void SelectWeapon(int slot);
    // The selected weapon, or nullptr.
    Weapon* current() const;

    void start() override;

    static void reflect(engine::TypeBuilder<WeaponHolder>& t);
};

}  // namespace game
