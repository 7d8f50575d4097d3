/*
 * Keeps one weapon of weaponOrder active and runs the timed weapon switch and grenade throw. start
 * settles what is owned and picks the first slot; after that update reads the input and starts
 * WeaponSelection, a routine that serves both switch and throw. While it runs, switching is true,
 * which makes update ignore input, canThrow refuse and current return null. heldGrenade is set
 * from takeGrenade until the throw, so onDisable can tell that a grenade must be given back.
 */
#include "game/kit/weapon_holder.h"

#include <string>

#include "engine/components/camera.h"
#include "engine/core/log.h"
#include "engine/prefs/preference_store.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "game/kit/grenade.h"
#include "game/kit/kit_log.h"
#include "game/kit/weapon.h"
#include "game/state/static_variables.h"
#include "game/state/weapon_stats.h"

namespace game {

namespace {
// Shop entry i is slot i + kShopOffset of the order.
constexpr int kShopOffset = 3;
// Entry k selects slot k + 1, so "Weapon1" means slot 1, and slot 0 has no button here; the wheel
// can still reach it.
const char* const kSlotButtons[] = {"Weapon1", "Weapon2", "Weapon3", "Weapon4"};
// The off hand's swing, below the holder: from low at the left of the view
// up over the shoulder, where the grenade leaves it.
constexpr engine::Vec3 kHandLow{-0.3f, -0.4f, 0.6f};
constexpr engine::Vec3 kHandHigh{-0.24f, -0.08f, 0.55f};
}  // namespace

bool WeaponHolder::validSlot(int slot) const {
    // The sign is tested first, because a negative slot cast to size_t would become a huge index.
    return slot >= 0 && size_t(slot) < weaponOrder.size() && weaponOrder[size_t(slot)];
}

void WeaponHolder::start() {
    // Preference "weaponsprefs0" grants slot 3, "weaponsprefs1" slot 4 and so on. A value of 1
    // adds a weapon, and other values take nothing away.
    for (size_t i = kShopOffset; i < weaponOrder.size(); ++i)
        if (Weapon* w = weaponOrder[i].get();
            w && world().prefs().getInt("weaponsprefs" + std::to_string(i - kShopOffset), 0) == 1)
            w->owned = true;
    int slot = WeaponStats::WeaponId;
    if (!validSlot(slot)) {
        logOnce(log(), object().path() + ": WeaponStats.WeaponId " + std::to_string(slot) + " names no slot of " +
                           std::to_string(weaponOrder.size()) + "; starting with the first weapon carried");
        // Starting from -1 with step 1 makes slot 0 the first one tried. If nothing is owned, or
        // the list is empty, -1 comes back and no weapon is selected.
        slot = nextOwned(-1, 1);
        if (!validSlot(slot)) return;
    }
    // The weapon started with may not have been marked as owned; unless it is, the buttons and the
    // wheel could not return to it.
    weaponOrder[size_t(slot)]->owned = true;
    SelectWeapon(slot);
}

// Swaps at once, with no waiting and no look at owned; the timed change is WeaponSelection.
void WeaponHolder::SelectWeapon(int slot) {
    if (!validSlot(slot)) {
        logOnce(log(), object().path() + ": no weapon in slot " + std::to_string(slot) + " of " +
                           std::to_string(weaponOrder.size()));
        return;
    }
    currentSlot = slot;
    show(slot);
}

// A slot of -1 matches no index and so puts all the weapons away.
void WeaponHolder::show(int slot) {
    for (size_t i = 0; i < weaponOrder.size(); ++i)
        if (Weapon* w = weaponOrder[i].get()) w->object().setActive(int(i) == slot);
}

bool WeaponHolder::canThrow() const {
    return grenades > 0 && !switching && StaticVariables::CanControl && !StaticVariables::Paused &&
           !StaticVariables::Function && isActiveAndEnabled();
}

// Falls back on the first weapon in the order that names a shooter when thrower is not set.
engine::SceneObject* WeaponHolder::throwerBody() const {
    if (engine::SceneObject* body = thrower.get()) return body;
    for (const auto& w : weaponOrder)
        if (w && w->shooter) return w->shooter.get();
    return nullptr;
}

engine::SceneObject* WeaponHolder::takeGrenade() {
    // Made as a child of the holder, so the hand positions are local to it and follow the view.
    engine::TemplateResult made = world().instantiateTemplate(grenadeTemplate, &object());
    if (!made) {
        logOnce(log(), object().path() + ": no grenade to throw: " + made.error);
        return nullptr;
    }
    if (!made.object->getComponent<Grenade>()) {
        logOnce(log(), object().path() + ": the template " + grenadeTemplate + " has no Grenade");
        world().destroy(*made.object);
        return nullptr;
    }
    // Taken off only once a usable grenade exists, so a missing or wrong template costs the player
    // nothing.
    --grenades;
    made.object->transform().setLocalPosition(kHandLow);
    made.object->transform().setLocalRotation(engine::Quat(1, 0, 0, 0));
    heldGrenade = made.object;
    return made.object;
}

engine::Routine WeaponHolder::WeaponSelection(int slot, bool offHandThrow, bool endOffHandThrow) {
    if (offHandThrow) {
        if (!canThrow()) co_return;
    } else if (!validSlot(slot)) {
        SelectWeapon(slot);  // logs
        co_return;
    }
    switching = true;
    // Kept because currentSlot may have changed by the time the throw is over.
    const int back = currentSlot;
    show(-1);
    co_await engine::Wait{switchTime / 2};
    // If no grenade could be made, the routine skips the throw and carries on to bring a weapon
    // back up.
    if (offHandThrow && takeGrenade()) {
        const float windUp = throwTime / 2;
        // With a throwTime of 0 the loop body never runs, so t / windUp does not divide by zero.
        for (float t = 0; t < windUp; t += world().time().deltaTime()) {
            // Looked up again after each wait, since the grenade may have been destroyed in the
            // meantime.
            if (engine::SceneObject* held = heldGrenade.get())
                held->transform().setLocalPosition(engine::math::lerp(kHandLow, kHandHigh, t / windUp));
            co_await engine::NextFrame{};
        }
        if (engine::SceneObject* held = heldGrenade.get()) {
            held->transform().setLocalPosition(kHandHigh);
            // The view's centre is where the player aims; the holder turns
            // with the view when no camera is found above it.
            const engine::Camera* view = object().getComponentInParent<engine::Camera>();
            const engine::Transform& eye = view ? view->transform() : transform();
            const engine::Vec3 launch = eye.forward() * throwSpeed + engine::math::kUp * throwLift;
            held->getComponent<Grenade>()->Throw(eye.position(), launch, throwerBody());
            ++grenadesThrown;
        }
        // Once thrown, the grenade no longer belongs to the hand; left set, onDisable would
        // destroy it and add it back to the count.
        heldGrenade = nullptr;
        co_await engine::Wait{throwTime / 2};
    }
    // A plain switch ends on slot. A throw returns to back if asked to or if slot is not valid,
    // and otherwise goes on to slot.
    currentSlot = offHandThrow && (endOffHandThrow || !validSlot(slot)) ? back : slot;
    show(currentSlot);
    co_await engine::Wait{switchTime / 2};
    switching = false;
}

engine::Routine WeaponHolder::ThrowGrenade() { return WeaponSelection(currentSlot, true, true); }

void WeaponHolder::onEnable() {
    // Put away mid-switch (its routine ended with it), the holder comes
    // back with the weapon it last held in hand rather than none.
    if (validSlot(currentSlot)) show(currentSlot);
}

void WeaponHolder::onDisable() {
    // The routine that would clear this ends with the object, and left true it would block
    // switching and throwing for good.
    switching = false;
    if (engine::SceneObject* held = heldGrenade.get()) {
        ++grenades;  // never thrown: still carried
        world().destroy(*held);
    }
    heldGrenade = nullptr;
}

// Null during a switch or throw, so callers have to check.
Weapon* WeaponHolder::current() const {
    if (switching || !validSlot(currentSlot)) return nullptr;
    return weaponOrder[size_t(currentSlot)].get();
}

int WeaponHolder::nextOwned(int from, int step) const {
    const int n = int(weaponOrder.size());
    for (int k = 1; k <= n; ++k) {
        // The double modulo keeps the index in range for negative steps: with 4 slots, going from
        // 0 by -1 gives (-1 + 4) % 4 = 3. The last round comes back to from itself when it lies in
        // range.
        const int slot = ((from + step * k) % n + n) % n;
        if (validSlot(slot) && weaponOrder[size_t(slot)]->owned) return slot;
    }
    return from;
}

void WeaponHolder::update() {
    if (!StaticVariables::CanControl || StaticVariables::Paused || switching) return;
    const engine::Input& input = world().input();
    if (input.buttonDown("Grenade")) {
        if (canThrow()) startRoutine(ThrowGrenade(), "WeaponSelection");
        // A press of "Grenade" uses up this update even if no throw was possible, so it is not
        // mixed with a weapon change.
        return;
    }
    // The highest of several buttons pressed together wins, and a turn of the wheel overrides them
    // all.
    int wanted = -1;
    for (int k = 0; k < 4; ++k)
        if (input.buttonDown(kSlotButtons[k])) wanted = k + 1;
    if (const float wheel = input.axis("Mouse ScrollWheel"); wheel != 0)
        wanted = nextOwned(currentSlot, wheel > 0 ? 1 : -1);
    // nextOwned returns the current slot when nothing else is owned, and the comparison here keeps
    // that from playing a pointless switch.
    if (wanted < 0 || wanted == currentSlot || !validSlot(wanted) || !weaponOrder[size_t(wanted)]->owned) return;
    startRoutine(WeaponSelection(wanted, false, false), "WeaponSelection");
}

void WeaponHolder::reflect(engine::TypeBuilder<WeaponHolder>& t) {
    t.name("WeaponHolder")
        .base<engine::Behaviour>()
        .field("weaponOrder", &WeaponHolder::weaponOrder)
        .field("switchTime", &WeaponHolder::switchTime)
        .field("throwTime", &WeaponHolder::throwTime)
        .field("grenades", &WeaponHolder::grenades)
        .field("grenadeTemplate", &WeaponHolder::grenadeTemplate)
        .field("throwSpeed", &WeaponHolder::throwSpeed)
        .field("throwLift", &WeaponHolder::throwLift)
        .field("thrower", &WeaponHolder::thrower)
        .field("currentSlot", &WeaponHolder::currentSlot)
        .field("switching", &WeaponHolder::switching)
        .field("grenadesThrown", &WeaponHolder::grenadesThrown)
        .field("heldGrenade", &WeaponHolder::heldGrenade)
        .op("SelectWeapon", &WeaponHolder::SelectWeapon)
        .op("ThrowGrenade", &WeaponHolder::ThrowGrenade);
}

}  // namespace game
