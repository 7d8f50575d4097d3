#include "game/kit/weapon_holder.h"

#include <string>

#include "engine/core/log.h"
#include "engine/prefs/preference_store.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "game/kit/kit_log.h"
#include "game/kit/weapon.h"
#include "game/state/static_variables.h"
#include "game/state/weapon_stats.h"

namespace game {

namespace {
// Shop entry i is slot i + kShopOffset of the order.
constexpr int kShopOffset = 3;
const char* const kSlotButtons[] = {"Weapon1", "Weapon2", "Weapon3", "Weapon4"};
}  // namespace

bool WeaponHolder::validSlot(int slot) const {
    return slot >= 0 && size_t(slot) < weaponOrder.size() && weaponOrder[size_t(slot)];
}

void WeaponHolder::start() {
    for (size_t i = kShopOffset; i < weaponOrder.size(); ++i)
        if (Weapon* w = weaponOrder[i].get();
            w && world().prefs().getInt("weaponsprefs" + std::to_string(i - kShopOffset), 0) == 1)
            w->owned = true;
    int slot = WeaponStats::WeaponId;
    if (!validSlot(slot)) {
        logOnce(log(), object().path() + ": WeaponStats.WeaponId " + std::to_string(slot) + " names no slot of " +
                           std::to_string(weaponOrder.size()) + "; starting with the first weapon carried");
        slot = nextOwned(-1, 1);
        if (!validSlot(slot)) return;
    }
    weaponOrder[size_t(slot)]->owned = true;
    SelectWeapon(slot);
}

void WeaponHolder::SelectWeapon(int slot) {
    if (!validSlot(slot)) {
        logOnce(log(), object().path() + ": no weapon in slot " + std::to_string(slot) + " of " +
                           std::to_string(weaponOrder.size()));
        return;
    }
    currentSlot = slot;
    show(slot);
}

void WeaponHolder::show(int slot) {
    for (size_t i = 0; i < weaponOrder.size(); ++i)
        if (Weapon* w = weaponOrder[i].get()) w->object().setActive(int(i) == slot);
}

engine::Routine WeaponHolder::WeaponSelection(int slot, bool offHandThrow, bool endOffHandThrow) {
    if (!validSlot(slot) && !(offHandThrow && endOffHandThrow)) {
        SelectWeapon(slot);  // logs
        co_return;
    }
    switching = true;
    const int back = currentSlot;
    show(-1);
    co_await engine::Wait{offHandThrow ? throwTime : switchTime / 2};
    currentSlot = offHandThrow && endOffHandThrow ? back : slot;
    show(currentSlot);
    co_await engine::Wait{switchTime / 2};
    switching = false;
}

Weapon* WeaponHolder::current() const {
    if (switching || !validSlot(currentSlot)) return nullptr;
    return weaponOrder[size_t(currentSlot)].get();
}

int WeaponHolder::nextOwned(int from, int step) const {
    const int n = int(weaponOrder.size());
    for (int k = 1; k <= n; ++k) {
        const int slot = ((from + step * k) % n + n) % n;
        if (validSlot(slot) && weaponOrder[size_t(slot)]->owned) return slot;
    }
    return from;
}

void WeaponHolder::update() {
    if (!StaticVariables::CanControl || StaticVariables::Paused || switching) return;
    const engine::Input& input = world().input();
    int wanted = -1;
    for (int k = 0; k < 4; ++k)
        if (input.buttonDown(kSlotButtons[k])) wanted = k + 1;
    if (const float wheel = input.axis("Mouse ScrollWheel"); wheel != 0)
        wanted = nextOwned(currentSlot, wheel > 0 ? 1 : -1);
    if (wanted < 0 || wanted == currentSlot || !validSlot(wanted) || !weaponOrder[size_t(wanted)]->owned) return;
    startRoutine(WeaponSelection(wanted, false, false), "WeaponSelection");
}

void WeaponHolder::reflect(engine::TypeBuilder<WeaponHolder>& t) {
    t.name("WeaponHolder")
        .base<engine::Behaviour>()
        .field("weaponOrder", &WeaponHolder::weaponOrder)
        .field("switchTime", &WeaponHolder::switchTime)
        .field("throwTime", &WeaponHolder::throwTime)
        .field("currentSlot", &WeaponHolder::currentSlot)
        .field("switching", &WeaponHolder::switching)
        .op("SelectWeapon", &WeaponHolder::SelectWeapon);
}

}  // namespace game
