#include "game/kit/weapon_holder.h"

#include <string>

#include "engine/core/log.h"
#include "engine/scene/scene_object.h"
#include "game/kit/weapon.h"
#include "game/state/weapon_stats.h"

namespace game {

void WeaponHolder::start() { SelectWeapon(WeaponStats::WeaponId); }

void WeaponHolder::SelectWeapon(int slot) {
    if (slot < 0 || size_t(slot) >= weaponOrder.size() || !weaponOrder[size_t(slot)]) {
        log().warning(object().path() + ": no weapon in slot " + std::to_string(slot) + " of " +
                      std::to_string(weaponOrder.size()));
        return;
    }
    currentSlot = slot;
    for (size_t i = 0; i < weaponOrder.size(); ++i)
        if (Weapon* w = weaponOrder[i].get()) w->object().setActive(i == size_t(slot));
}

Weapon* WeaponHolder::current() const {
    if (currentSlot < 0 || size_t(currentSlot) >= weaponOrder.size()) return nullptr;
    return weaponOrder[size_t(currentSlot)].get();
}

void WeaponHolder::reflect(engine::TypeBuilder<WeaponHolder>& t) {
    t.name("WeaponHolder")
        .base<engine::Behaviour>()
        .field("weaponOrder", &WeaponHolder::weaponOrder)
        .field("currentSlot", &WeaponHolder::currentSlot)
        .op("SelectWeapon", &WeaponHolder::SelectWeapon);
}

}  // namespace game
