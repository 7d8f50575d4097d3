// Shots landing on range targets, the two counting paths, explosions and a
// guard's sight.
#include <algorithm>
#include <string>

#include "engine/components/animator.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "game/kit/explosive_object.h"
#include "game/kit/first_person_player.h"
#include "game/kit/guard_combat.h"
#include "game/kit/npc_damage.h"
#include "game/kit/weapon_impact.h"
#include "game/missions/stealth/ai_health.h"
#include "game/missions/stealth/bullet_hit_trigger.h"
#include "game/state/static_variables.h"
#include "tests/game/game_fixture.h"

namespace {

using engine::SceneObject;
using SV = game::StaticVariables;

class CombatTest : public covert_test::GameFixture {
protected:
    CombatTest() { makeWorld(); }
};

TEST_F(CombatTest, TargetsReactByTagAndLevelOnce) {
    struct Case {
        const char* tag;
        int level;
        bool switchedOff;
        const char* tagAfter;
        const char* logLine;  // nullptr: none
    };
    // Tag and level together decide the outcome. A Can loses its tag in both levels but is
    // switched off only in level 8, while a CenterPoint in level 5 logs its hit and keeps both its
    // tag and its active state.
    for (Case c :
         {Case{"Bottle", 2, true, "Bottle", nullptr}, Case{"CenterPoint", 5, false, "CenterPoint", "Center Hit"},
          Case{"CenterPoint", 7, true, "Untagged", "Center Hit"}, Case{"Can", 7, false, "Untagged", "Hitted"},
          Case{"Can", 8, true, "Untagged", "Hitted"}, Case{"Untagged", 8, false, "Untagged", nullptr}}) {
        SV::levelId = c.level;
        // Cleared for each case, so that a line from the previous target cannot satisfy this one's
        // check.
        log.clear();
        SceneObject& target = world->createObject("Target");
        target.setTag(c.tag);
        game::reactToShot(target, log);
        EXPECT_EQ(target.activeSelf(), !c.switchedOff) << c.tag << " in level " << c.level;
        EXPECT_EQ(target.tag(), c.tagAfter) << c.tag << " in level " << c.level;
        if (c.logLine) {
            EXPECT_TRUE(logged(c.logLine)) << c.tag;
        }
        // A second shot finds no game tag and says nothing.
        log.clear();
        // Only targets that stay active and lost their tag are shot again. The CenterPoint of
        // level 5 keeps its tag, so it is left out.
        if (target.activeSelf() && target.tag() == "Untagged") {
            game::reactToShot(target, log);
            EXPECT_FALSE(logged("Hitted") || logged("Center Hit")) << c.tag << " reacted twice";
        }
        world->destroy(target);
    }
}

TEST_F(CombatTest, SignTargetFallsThroughItsAnimator) {
    SceneObject& sign = world->createObject("Sign");
    sign.setTag("SignTarget");
    auto& animator = sign.addComponent<engine::Animator>();
    game::reactToShot(sign, log);
    // The shot only sets the animator's flag; the falling itself is left to the animation.
    EXPECT_TRUE(animator.GetBool("IsBulletHit"));
    // Without one the fault is told once however often it is shot.
    SceneObject& bare = world->createObject("Bare");
    bare.setTag("SignTarget");
    game::reactToShot(bare, log);
    game::reactToShot(bare, log);
    EXPECT_EQ(std::count_if(log.entries().begin(), log.entries().end(),
                            [](const auto& line) { return line.text.find("cannot fall") != std::string::npos; }),
              1);
}

TEST_F(CombatTest, CountingCompletesOnceAtTheTotalUnlessFailed) {
    struct Case {
        bool failed;
        bool completeAtThird;
    };
    // The second case starts with the level already failed, so reaching the total must not
    // complete it.
    for (Case c : {Case{false, true}, Case{true, false}}) {
        SV::HitTargetCounter = 0;
        SV::TotalTarget = 3;
        SV::LevelComplete = false;
        SV::LevelFailed = c.failed;
        SceneObject& range = world->createObject("Range");
        auto& trigger = range.addComponent<game::BulletHitTrigger>();
        auto& kit = range.addComponent<game::WeaponImpact>();
        // Both components add to the same static counter. One call through each brings it to 2,
        // one short of the total of 3.
        trigger.LevelCompleteCheck();
        kit.LevelCompleteCheck();
        EXPECT_FALSE(SV::LevelComplete);
        log.clear();
        trigger.LevelCompleteCheck();
        EXPECT_EQ(SV::LevelComplete, c.completeAtThird);
        // The third hit is logged with the count and the total even in a failed level; only the
        // completion depends on LevelFailed.
        EXPECT_TRUE(logged("Bullet Hit3"));
        EXPECT_TRUE(logged("Total Target3"));
        EXPECT_EQ(logged("LevelComplete"), c.completeAtThird);
        // Past the total nothing more happens.
        SV::LevelComplete = false;
        // The flag was cleared by hand, so this fourth hit would set it again if completion were
        // tested as at least 3 rather than on reaching 3.
        kit.LevelCompleteCheck();
        EXPECT_FALSE(SV::LevelComplete);
        world->destroy(range);
    }
}

TEST_F(CombatTest, ExplosionHurtsByDistanceOnce) {
    SceneObject& barrel = world->createObject("Barrel");
    auto& explosive = barrel.addComponent<game::ExplosiveObject>();
    explosive.explosionRadius = 10;
    explosive.explosionDamage = 100;
    SceneObject& blast = world->createObject("Blast", &barrel);
    // The blast effect starts switched off, so finding it active later shows that the explosion
    // turned it on.
    blast.setActive(false);
    explosive.explosion = &blast;
    auto npcAt = [&](float x) -> game::NpcDamage& {
        SceneObject& o = world->createObject("Npc");
        o.transform().setPosition({x, -1, 0});  // its chest at the barrel's height
        return o.addComponent<game::NpcDamage>();
    };
    // Damage falls off linearly with distance: at 2 of 10 the blast does 100 * (1 - 0.2) = 80 and
    // leaves 20. The other one, at 12, is outside the radius.
    game::NpcDamage& near = npcAt(2);
    game::NpcDamage& far = npcAt(12);
    // Well within reach but behind a wall: unhurt. A character in the way
    // shields nobody.
    game::NpcDamage& behindWall = npcAt(0);
    // About 2.8 from the barrel, so well inside the radius. The straight line to it crosses z = -1
    // at x = 1, within the wall's half width of 1.5.
    behindWall.transform().setPosition({2, -1, -2});
    SceneObject& wall = world->createObject("Wall");
    wall.transform().setPosition({0, 0, -1});
    wall.transform().setLocalScale({3, 3, 0.2f});
    wall.addComponent<engine::BoxCollider>();
    // Puts a body on the line between the barrel and the character at 4. That one still takes 60
    // and keeps 40, because characters do not block the blast.
    near.object().addComponent<engine::CapsuleCollider>().setCenter({0, 1, 0});
    game::NpcDamage& behindNear = npcAt(4);
    frames(1);
    SceneObject& other = world->createObject("Other");
    other.transform().setPosition({-5, 0, 0});
    auto& chained = other.addComponent<game::ExplosiveObject>();
    // At distance 5 the blast does 50, more than these 40 points, so the second explosive goes off
    // as well.
    chained.hitPoints = 40;

    explosive.bulletProof = true;
    // Shots and other damage arrive through separate methods. bulletProof stops ApplyShot, even at
    // 500, but not ApplyDamage.
    explosive.ApplyShot(500);
    EXPECT_FALSE(explosive.exploded) << "a planted charge ignores stray shots";
    explosive.ApplyDamage(100);
    EXPECT_TRUE(explosive.exploded);
    EXPECT_TRUE(blast.activeSelf());
    EXPECT_FLOAT_EQ(near.hitPoints, 20);
    EXPECT_FLOAT_EQ(far.hitPoints, 100);
    EXPECT_FLOAT_EQ(behindWall.hitPoints, 100) << "the wall took the blast";
    EXPECT_NEAR(behindNear.hitPoints, 40, 1e-4f);
    EXPECT_TRUE(chained.exploded) << "half the blast at 5 of 10 is more than its 40";
    // The barrel has already exploded, so further damage must not hurt the neighbours a second
    // time.
    explosive.ApplyDamage(100);
    EXPECT_FLOAT_EQ(near.hitPoints, 20) << "it explodes once";
}

TEST_F(CombatTest, HeadShotsCountMoreAndDeathStopsTheCharacter) {
    SceneObject& guard = world->createObject("Guard");
    // The child carries the tag that marks something to shoot at; death has to clear it there, not
    // just on the guard.
    world->createObject("TargetPoint", &guard).setTag("Target");
    auto& hp = guard.addComponent<game::NpcDamage>();
    int deaths = 0;
    hp.onDie.addListener([&] { ++deaths; });
    frames(1);
    // A hit at height 1.7 counts as a head shot and doubles the damage: 100 - 2 * 30 = 40. The
    // hits at height 1.0 below take the plain 30.
    hp.ApplyDamageAt(30, {0, 1.7f, 0}, {0, 1.7f, -5});
    EXPECT_FLOAT_EQ(hp.hitPoints, 40);
    EXPECT_EQ(hp.headShots, 1);
    hp.ApplyDamageAt(30, {0, 1.0f, 0}, {0, 1.0f, -5});
    EXPECT_FLOAT_EQ(hp.hitPoints, 10);
    // This hit takes the remaining 10 points and kills. The one after it changes nothing, so
    // deaths stays at 1 and hits at 3.
    hp.ApplyDamageAt(30, {0, 1.0f, 0}, {0, 1.0f, -5});
    hp.ApplyDamageAt(30, {0, 1.0f, 0}, {0, 1.0f, -5});
    EXPECT_TRUE(hp.dead);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(guard.child(0)->tag(), "Untagged");
    EXPECT_EQ(hp.hits, 3) << "the dead take no more hits";
}

TEST_F(CombatTest, HealthBarFollowsHitPointsAndGoesWithTheGuard) {
    SceneObject& guard = world->createObject("Guard");
    auto& hp = guard.addComponent<game::NpcDamage>();
    // The bar hangs under a holder so that the whole display can be switched off without touching
    // the guard.
    SceneObject& holder = world->createObject("Holder", &guard);
    SceneObject& bar = world->createObject("Bar", &holder);
    bar.transform().setLocalScale({1, 0.1f, 0.02f});
    auto& health = bar.addComponent<game::AIHealth>();
    health.damageScript = &hp;
    frames(1);
    // A full bar is 0.979 wide, not the 1 set above: the script replaces the x scale and later
    // multiplies this width by the share of hit points left.
    EXPECT_FLOAT_EQ(bar.transform().localScale().x, 0.979f);
    hp.ApplyDamage(50);
    frames(1);
    EXPECT_FLOAT_EQ(bar.transform().localScale().x, 0.979f * 0.5f);
    EXPECT_FLOAT_EQ(bar.transform().localScale().y, 0.1f);
    EXPECT_TRUE(holder.activeSelf());
    hp.ApplyDamage(50);
    frames(1);
    // At zero hit points the holder goes, not merely the bar inside it.
    EXPECT_FALSE(holder.activeSelf());
}

// The guard at the origin faces +z; the player stands 10 ahead.
class GuardSightTest : public CombatTest {
protected:
    GuardSightTest() {
        SceneObject& g = world->createObject("Guard");
        guard = &g.addComponent<game::GuardCombat>();
        // The player at 10 is within this range when standing. Crouching cuts it to 55%, 8.25,
        // which no longer reaches.
        guard->viewDistance = 15;
        SceneObject& p = world->createObject("Player");
        p.addComponent<engine::CharacterController>().setCenter({0, 1, 0});
        player = &p.addComponent<game::FirstPersonPlayer>();
        p.transform().setPosition({0, 0, 10});
    }
    bool sees() {
        // No frame runs between moving an object and asking, so the physics world must be given
        // the new transforms first; otherwise the sight ray would test old positions.
        engine::PhysicsWorld::of(*world).syncTransforms();
        return guard->canSee(*player);
    }
    game::GuardCombat* guard = nullptr;
    game::FirstPersonPlayer* player = nullptr;
};

TEST_F(GuardSightTest, ConeDistanceCrouchDarknessAndWalls) {
    // The baseline: the later checks each spoil one condition, and they mean something only
    // because the guard sees the player here.
    EXPECT_TRUE(sees());
    player->crouching = true;
    EXPECT_FALSE(sees()) << "a crouching player is seen only at 55% of the distance";
    player->crouching = false;
    guard->lightLevel = 0.5f;
    EXPECT_FALSE(sees()) << "in the dark";
    guard->lightLevel = 1;
    // Turned to face +x, the guard has the player 90 degrees to its side.
    guard->transform().setEulerAngles({0, 90, 0});
    // The counter is static and keeps running across guards, so the test compares it with its
    // value just before the call.
    const uint64_t rays = game::GuardCombat::raysCast;
    EXPECT_FALSE(sees()) << "outside the cone";
    EXPECT_EQ(game::GuardCombat::raysCast, rays) << "no ray for a player outside the cone";
    // Faces the player again, so that the wall is the only remaining reason not to see.
    guard->transform().setEulerAngles({0, 0, 0});
    SceneObject& wall = world->createObject("Wall");
    wall.transform().setPosition({0, 1, 5});
    // Centred at height 1 and 4 tall, the wall spans -1 to 3 halfway to the player, covering the
    // line of sight.
    wall.addComponent<engine::BoxCollider>().setSize({4, 4, 0.5f});
    EXPECT_FALSE(sees()) << "through a wall";
}

}  // namespace
