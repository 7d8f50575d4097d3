/*
 * Exercises a weapon and the holder that chooses between weapons. No input is simulated: the tests
 * call Fire directly, start the reload and throw routines themselves, and step frames to let them
 * run. Shared statics decide whether a weapon may act and which slot a holder begins with, so each
 * test sets the ones it depends on before the step that reads them.
 */
#include "game/kit/weapon.h"

#include "engine/components/camera.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "game/kit/npc_damage.h"
#include "game/kit/weapon_holder.h"
#include "game/state/static_variables.h"
#include "game/state/weapon_stats.h"
#include "tests/game/game_fixture.h"

namespace {

using engine::SceneObject;
using SV = game::StaticVariables;

class WeaponTest : public covert_test::GameFixture {
protected:
    // The game's assets: the holder throws the "Grenade" template.
    WeaponTest() : assets(engine::Assets::defaultRoot()) { makeWorld(&assets); }
    engine::Assets assets;
};

// Working on a device blocks both the trigger and the reload.
TEST_F(WeaponTest, NeitherFiresNorReloadsWhileWorkingOnADevice) {
    SceneObject& camera = world->createObject("Camera");
    SceneObject& gun = world->createObject("Gun", &camera);
    auto& weapon = gun.addComponent<game::Weapon>();
    weapon.aimCamera = &camera.addComponent<engine::Camera>();
    weapon.bulletsLeft = 10;
    weapon.spareBullets = 20;
    weapon.reloadTime = 0.5f;
    SceneObject& guard = world->createObject("Guard");
    // Straight ahead of the camera, which keeps its starting pose at the origin.
    guard.transform().setPosition({0, 0, 5});
    guard.addComponent<engine::BoxCollider>();
    auto& target = guard.addComponent<game::NpcDamage>();
    weapon.damage = 30;
    // Fire is called before any frame has run, so the guard's collider has to be brought up to
    // date by hand for the shot to meet it.
    engine::PhysicsWorld::of(*world).syncTransforms();

    SV::Function = true;
    weapon.Fire();
    weapon.startRoutine(weapon.Reload());
    // A full second, twice the reload time, so a reload that had wrongly begun would have finished
    // and changed the counts.
    frames(60);
    EXPECT_EQ(weapon.bulletsLeft, 10);
    EXPECT_EQ(weapon.spareBullets, 20);
    EXPECT_EQ(target.hitPoints, 100);

    SV::Function = false;
    weapon.Fire();
    EXPECT_EQ(weapon.bulletsLeft, 9);
    EXPECT_EQ(target.hitPoints, 70);
    weapon.startRoutine(weapon.Reload());
    // No frame has passed yet, so the routine has to raise this flag as soon as it is started.
    EXPECT_TRUE(weapon.reloading);
    frames(31);
    // The clip lacks 21 of its 30 bullets but only 20 are spare, so 9 + 20 gives 29 and none
    // remain.
    EXPECT_EQ(weapon.bulletsLeft, 29) << "the clip of 30 takes what is spare";
    EXPECT_EQ(weapon.spareBullets, 0);
}

TEST_F(WeaponTest, HolderStartsWithTheSharedWeaponSlot) {
    struct Case {
        int weaponId;
        int selected;  // -1: nothing changes
    };
    // Slots run from 0 to 3. The id 7 fits none of them, so currentSlot is expected to stay -1,
    // all four weapons to stay active and a message to be logged.
    for (Case c : {Case{2, 2}, Case{0, 0}, Case{3, 3}, Case{7, -1}}) {
        // Has to be set before the holder's first frame, by the end of which the slot has been
        // chosen.
        game::WeaponStats::WeaponId = c.weaponId;
        log.clear();
        SceneObject& holderObject = world->createObject("Holder");
        auto& holder = holderObject.addComponent<game::WeaponHolder>();
        for (int i = 0; i < 4; ++i)
            holder.weaponOrder.emplace_back(&world->createObject("W", &holderObject).addComponent<game::Weapon>());
        frames(1);
        EXPECT_EQ(holder.currentSlot, c.selected) << "WeaponId " << c.weaponId;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(holder.weaponOrder[size_t(i)]->object().activeSelf(), c.selected < 0 || i == c.selected)
                << "WeaponId " << c.weaponId << ", slot " << i;
        EXPECT_EQ(loggedContaining("names no slot"), c.selected < 0);
        world->destroy(holderObject);
        frames(1);
    }
}

// Put away mid-throw (the mission ends, the view changes), the holder's
// routine ends with it: the grenade still in hand stays carried, and the
// holder comes back with its weapon up rather than none.
TEST_F(WeaponTest, HolderPutAwayMidThrowKeepsItsGrenadeAndComesBackArmed) {
    SV::CanControl = true;
    game::WeaponStats::WeaponId = 0;
    SceneObject& holderObject = world->createObject("Holder");
    auto& holder = holderObject.addComponent<game::WeaponHolder>();
    for (int i = 0; i < 2; ++i)
        holder.weaponOrder.emplace_back(&world->createObject("W", &holderObject).addComponent<game::Weapon>());
    frames(1);
    holder.startRoutine(holder.ThrowGrenade(), "WeaponSelection");
    // A quarter of a second, long enough for the grenade to be in the hand and not yet released.
    frames(15);
    ASSERT_TRUE(holder.heldGrenade) << "no grenade in hand";
    // The count drops when the grenade is taken in hand, not when it leaves it. That is why
    // putting the holder away has to give it back, from 1 to 2.
    EXPECT_EQ(holder.grenades, 1);
    EXPECT_EQ(holder.current(), nullptr) << "the weapon is down while the hand throws";
    holderObject.setActive(false);
    frames(1);
    EXPECT_EQ(holder.grenades, 2);
    EXPECT_FALSE(holder.heldGrenade);
    holderObject.setActive(true);
    frames(1);
    // The throw had left no current weapon, so coming back has to select the first slot again as
    // well as show it.
    EXPECT_EQ(holder.current(), holder.weaponOrder[0].get());
    EXPECT_TRUE(holder.weaponOrder[0]->object().activeSelf());
    // The interrupted throw does not count as one.
    EXPECT_EQ(holder.grenadesThrown, 0);
}

}  // namespace
