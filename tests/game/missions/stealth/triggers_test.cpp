/*
 * Places characters in tagged trigger volumes and checks what the trigger components make of them:
 * shared flags, events, camera changes and frozen bodies. The usual path is to build the volumes
 * and a character standing clear of them, run a frame, then use walkInto() to move the character
 * and let physics report the contact. Many results land in the game statics, which outlive a
 * single case, so loops reset or overwrite what they read and destroy their objects before the
 * next row. The fire and ceiling tests work without a walking character: one calls the collision
 * handler directly, the other looks for a box overhead.
 */
#include "game/missions/stealth/fps_player_trigger.h"
#include "game/missions/stealth/opponent_trigger.h"
#include "game/missions/stealth/particle_water_collision.h"
#include "game/missions/stealth/player_trigger.h"
#include "game/missions/stealth/raycast.h"

#include "engine/components/animator.h"
#include "engine/components/particle_system.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/preference_store.h"
#include "engine/scene/scene_object.h"
#include "game/characters/character_movement.h"
#include "game/characters/smooth_follow.h"
#include "game/kit/character_motor.h"
#include "game/state/static_variables.h"
#include "tests/game/game_fixture.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using SV = game::StaticVariables;

class TriggersTest : public covert_test::GameFixture {
protected:
    TriggersTest() { makeWorld(); }

    // Makes a trigger box centred on the given point. The default cube of 2 placed at y = 1
    // reaches from the ground to y = 2, and one unit to each side.
    SceneObject& volume(const std::string& tag, const Vec3& at, const Vec3& size = Vec3(2)) {
        SceneObject& o = world->createObject(tag + "Volume");
        o.setTag(tag);
        o.transform().setPosition(at);
        auto& box = o.addComponent<engine::BoxCollider>();
        box.setSize(size);
        box.setIsTrigger(true);
        return o;
    }
    // The capsule is 1.8 high and centred at 0.9, so the object's origin is at its feet and y = 0
    // means standing on the ground.
    SceneObject& character(const std::string& name, const Vec3& at) {
        SceneObject& o = world->createObject(name);
        o.transform().setPosition(at);
        auto& c = o.addComponent<engine::CharacterController>();
        c.setHeight(1.8f);
        c.setRadius(0.4f);
        c.setCenter({0, 0.9f, 0});
        return o;
    }
    // Starts at z = -10, well outside the volumes near the origin. Without gravity the body stays
    // where a test puts it, as there is no floor.
    SceneObject& player(const Vec3& at = Vec3(0, 0, -10)) {
        SceneObject& o = character("FPSPlayer", at);
        o.addComponent<engine::Rigidbody>().useGravity = false;
        o.addComponent<game::FPSPlayerTrigger>();
        return o;
    }
    // Jumps straight to the point, so nothing between the old and the new place is touched. The
    // new position is handed to physics at once, and three frames, 0.05 s, leave room for at least
    // two fixed steps of 0.02 s to report exits and entries.
    void walkInto(SceneObject& who, const Vec3& at) {
        who.transform().setPosition(at);
        engine::PhysicsWorld::of(*world).syncTransforms();
        frames(3);
    }
    // Needs a Rigidbody on the object, which player() adds and character() does not.
    bool frozen(SceneObject& who) { return who.getComponent<engine::Rigidbody>()->isKinematic; }
};

TEST_F(TriggersTest, DetectionFreezesThePlayerAndFailsUnlessTheLevelIsWon) {
    struct Case {
        const char* tag;
        bool levelComplete;
        // Points at the static that the tag should raise, so one loop can check a different flag
        // in each row.
        bool* flag;
        bool fails;
    };
    // The last row repeats the laser after a win: the player is still frozen, but neither the
    // laser flag nor the failure may be raised.
    const Case cases[] = {
        {"DetectedInCam", false, &SV::DetectedInCam, true},
        {"DetectedInLaserBeam", false, &SV::DetectedInLaserBeam, true},
        {"MetalDetector", false, &SV::MetalDetector, true},
        {"DetectedInLaserBeam", true, &SV::DetectedInLaserBeam, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + (c.levelComplete ? " after the win" : ""));
        // Has to come before LevelComplete is set, or it would wipe the row's own setting along
        // with the flags of the row before.
        game::resetGameStatics();
        SV::LevelComplete = c.levelComplete;
        SceneObject& p = player();
        SceneObject& v = volume(c.tag, {0, 1, 0});
        frames(1);
        walkInto(p, {0, 0, 0});
        EXPECT_TRUE(frozen(p));
        EXPECT_EQ(SV::LevelFailed, c.fails);
        EXPECT_EQ(*c.flag, c.fails);
        world->destroy(p);
        world->destroy(v);
        frames(1);
    }
}

TEST_F(TriggersTest, ACameraConeAndAMetalDetectorInOneStepRaiseBothFlags) {
    SceneObject& p = player();
    volume("DetectedInCam", {0, 1, 0});
    // Shifted by half a unit, the boxes still overlap at the origin: this one covers x from -0.5
    // to 1.5, the untagged one -1.5 to 0.5. One step therefore enters all three.
    volume("MetalDetector", {0.5f, 1, 0});
    volume("Untagged", {-0.5f, 1, 0});
    frames(1);
    walkInto(p, {0, 0, 0});
    EXPECT_TRUE(SV::DetectedInCam);
    EXPECT_TRUE(SV::MetalDetector);
    EXPECT_FALSE(SV::DetectedInLaserBeam);
}

TEST_F(TriggersTest, AKeyCardRaisesItsLevelsEventAndFreezesThePlayerInLevelFive) {
    struct Case {
        int level;
        int event;  // which of L5, L6, L9, L10 is raised; -1 none
        bool frozen;
    };
    // Level 3 has no event of its own: the card is still taken, but no listener may fire and the
    // player stays free.
    const Case cases[] = {{5, 0, true}, {6, 1, false}, {9, 2, false}, {10, 3, false}, {3, -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        SV::levelId = c.level;
        SceneObject& p = player();
        auto* trigger = p.getComponent<game::FPSPlayerTrigger>();
        int raised[4] = {0, 0, 0, 0};
        // The order must match the event index in the table, 0 for L5 up to 3 for L10.
        engine::SceneEvent* events[] = {&trigger->CardPickedL5, &trigger->CardPickedL6, &trigger->CardPickedL9,
                                        &trigger->CardPickedL10};
        // The index is captured by value because the listeners run after this loop has ended.
        for (int i = 0; i < 4; ++i) events[i]->addListener([&raised, i] { ++raised[i]; });
        SceneObject& card = volume("PickCard", {0, 1, 0}, Vec3(1));
        frames(1);
        walkInto(p, {0, 0, 0});
        EXPECT_FALSE(card.activeSelf());
        for (int i = 0; i < 4; ++i) EXPECT_EQ(raised[i], i == c.event ? 1 : 0) << i;
        EXPECT_EQ(frozen(p), c.frozen);
        EXPECT_FALSE(SV::LevelFailed);
        world->destroy(p);
        world->destroy(card);
        frames(1);
    }
}

TEST_F(TriggersTest, TheRunnerTakesCoinsZonesTheFinishAndTheFixedViewpoints) {
    world->prefs().setInt("Cash", 30);
    SceneObject& camera = world->createObject("RaceCamera");
    auto& follow = camera.addComponent<game::SmoothFollow>();
    // The runner starts behind the first coin and is moved along z in steps of 5.
    SceneObject& runner = character("Runner", {0, 0, -20});
    auto& animator = runner.addComponent<engine::Animator>();
    runner.addComponent<game::PlayerTrigger>().mainCamera = &camera;
    SceneObject& coin1 = volume("Coin", {0, 1, 0}, Vec3(1));
    SceneObject& coin2 = volume("Coin", {0, 1, 5}, Vec3(1));
    // Zones 2 deep stand 5 apart, so a runner of radius 0.4 is never in two at once. Each move to
    // the next zone is an exit from the last one and an entry into the new one.
    volume("CrouchCollider", {0, 1, 10});
    volume("ProneCollider", {0, 1, 15});
    volume("JumpCollider", {0, 1, 20});
    volume("ProneRaycastCollider", {0, 1, 25});
    SceneObject& finish = volume("FinishPoint", {0, 1, 35});
    frames(1);

    walkInto(runner, {0, 0, 0});
    walkInto(runner, {0, 0, 5});
    EXPECT_FALSE(coin1.activeSelf());
    EXPECT_FALSE(coin2.activeSelf());
    // From 30 to 130 over two coins: each adds 50 to the stored cash.
    EXPECT_EQ(world->prefs().getInt("Cash"), 130);

    walkInto(runner, {0, 0, 10});
    EXPECT_TRUE(SV::IsPlayerCrouch);
    EXPECT_FALSE(SV::IsPlayerSprint);
    walkInto(runner, {0, 0, 15});
    EXPECT_FALSE(SV::IsPlayerCrouch);  // left the crouch zone, into the crawl one
    EXPECT_TRUE(SV::IsPlayerProne);
    EXPECT_TRUE(logged("Prone Collider"));
    walkInto(runner, {0, 0, 20});
    EXPECT_FALSE(SV::IsPlayerProne);
    // Leaving the crawl zone brings the sprint back, even though the same move enters the jump
    // zone.
    EXPECT_TRUE(SV::IsPlayerSprint);
    EXPECT_TRUE(SV::IsPlayerJump);
    EXPECT_TRUE(logged("Exit Prone Collider"));

    walkInto(runner, {0, 0, 25});
    EXPECT_FALSE(SV::IsPlayerJump);
    // The follow script has to be off while the camera holds a fixed viewpoint, or it would move
    // the camera away again.
    EXPECT_FALSE(follow.enabled());
    EXPECT_NEAR(glm::length(camera.transform().position() - Vec3(17.179f, 31.218f, -52.95f)), 0, 1e-3f);
    // No volume stands at z = 30, so this step is purely an exit and shows the camera being given
    // back to the follow script.
    walkInto(runner, {0, 0, 30});
    EXPECT_TRUE(follow.enabled());

    walkInto(runner, {0, 0, 35});
    EXPECT_FALSE(finish.activeSelf());
    EXPECT_TRUE(SV::LevelComplete);
    EXPECT_TRUE(animator.GetBool("IsIdle"));
    EXPECT_FALSE(animator.GetBool("IsSprint"));
}

TEST_F(TriggersTest, SpikesLoseARaceNotYetWon) {
    for (bool won : {false, true}) {
        // All three flags are set by hand on each pass, since the first pass ends with both the
        // spikes and the failure raised.
        SV::LevelComplete = won;
        SV::LevelFailed = false;
        SV::SpikesHit = false;
        SceneObject& runner = character("Runner", {0, 0, -20});
        runner.addComponent<game::PlayerTrigger>();
        SceneObject& spikes = volume("SpikesCollider", {0, 1, 0});
        frames(1);
        walkInto(runner, {0, 0, 0});
        EXPECT_TRUE(SV::SpikesHit) << won;
        EXPECT_EQ(SV::LevelFailed, !won) << won;
        for (SceneObject* o : {&runner, &spikes}) world->destroy(*o);
        frames(1);
    }
}

TEST_F(TriggersTest, TheCrouchViewpointDependsOnTheLevel) {
    for (int level : {1, 3}) {
        SV::levelId = level;
        SceneObject& camera = world->createObject("RaceCamera");
        camera.addComponent<game::SmoothFollow>();
        SceneObject& runner = character("Runner", {0, 0, -20});
        runner.addComponent<game::PlayerTrigger>().mainCamera = &camera;
        SceneObject& zone = volume("CrouchRaycastCollider", {0, 1, 0});
        frames(1);
        walkInto(runner, {0, 0, 0});
        // The same zone tag leads to a different camera position in level 1 and level 3, while the
        // yaw of 180 is shared.
        Vec3 want = level == 1 ? Vec3(65.14f, 31.01f, 70.11f) : Vec3(59.285f, 31.033f, -42.047f);
        EXPECT_NEAR(glm::length(camera.transform().position() - want), 0, 1e-3f) << level;
        EXPECT_NEAR(camera.transform().eulerAngles().y, 180, 1e-2f);
        for (SceneObject* o : {&camera, &runner, &zone}) world->destroy(*o);
        frames(1);
    }
}

TEST_F(TriggersTest, AnOpponentRisesInAJumpZoneWithItsMotorOff) {
    SceneObject& o = character("Opponent", {0, 0, -10});
    o.addComponent<engine::Animator>();
    auto& motor = o.addComponent<game::CharacterMotor>();
    o.addComponent<game::CharacterMovement>();
    o.addComponent<game::OpponentTrigger>();
    // 20 high around y = 1.5, the box reaches up to 11.5, so the opponent cannot rise out of it
    // while being measured.
    volume("JumpCollider", {0, 1.5f, 0}, {4, 20, 4});
    frames(1);
    walkInto(o, {0, 0, 0});
    EXPECT_FALSE(motor.enabled());
    // Read after walkInto(), whose own frames may already have lifted the opponent.
    float before = o.transform().position().y;
    frames(30);  // half a second: 25 fixed steps of 0.02
    // One unit in 25 steps is 0.04 a step, or 2 units a second. The tolerance of 0.1 allows for
    // two steps more or less.
    EXPECT_NEAR(o.transform().position().y - before, 1.0f, 0.1f);
    EXPECT_TRUE(o.getComponent<engine::Animator>()->GetBool("IsJump"));
}

TEST_F(TriggersTest, TheFirstRivalOverTheFinishWinsTheRaceUnlessTheRunnerIsOverFirst) {
    for (bool runnerFirst : {false, true}) {
        SCOPED_TRACE(runnerFirst ? "the runner first" : "a rival first");
        game::resetGameStatics();
        // A completed level stands for the runner having finished first; in that pass neither
        // rival may win or fail the level.
        SV::LevelComplete = runnerFirst;
        SceneObject& finish = volume("FinishPoint", {0, 1, 0});
        SceneObject* rivals[2];
        for (int i = 0; i < 2; ++i) {
            rivals[i] = &character(i == 0 ? "OpponentA" : "OpponentB", {float(i) * 4, 0, -10});
            rivals[i]->addComponent<engine::Animator>();
            // This flag tells the rivals apart: the first is A, the second, with the flag off, is
            // B.
            rivals[i]->addComponent<game::CharacterMovement>().OpponentA = i == 0;
            rivals[i]->addComponent<game::OpponentTrigger>();
        }
        frames(1);
        // B on the outer lane gets there first; A after it wins nothing.
        walkInto(*rivals[1], {0, 0, 0});
        EXPECT_EQ(SV::OpponentBWon, !runnerFirst);
        EXPECT_EQ(SV::LevelFailed, !runnerFirst);
        walkInto(*rivals[0], {0, 0, 0.5f});
        EXPECT_FALSE(SV::OpponentAWon);
        // A rival that wins nothing is still stopped at the finish, in both passes.
        EXPECT_FALSE(rivals[0]->getComponent<game::CharacterMovement>()->enabled());
        for (SceneObject* o : {&finish, rivals[0], rivals[1]}) world->destroy(*o);
        frames(1);
    }
}

TEST_F(TriggersTest, AFireNeedsAsManyHitsAsItsLargerCountThenItsSmokeClears) {
    struct Case {
        const char* tag;
        bool colliderStays;
    };
    for (const Case& c : {Case{"FrontFire", false}, Case{"Untagged", true}}) {
        SCOPED_TRACE(c.tag);
        // Each row expects exactly one "Fire Out" line, so the line from the row before must not
        // remain.
        log.clear();
        SceneObject& fire = world->createObject("Fire");
        fire.setTag(c.tag);
        auto& box = fire.addComponent<engine::BoxCollider>();
        // The component goes by child order. Child 0 needs 3 hits and child 1 needs 5, while
        // children 3 and 4 are the dark and the light smoke watched below.
        int counts[] = {3, 5, 0, 10, 10};
        for (int count : counts) {
            SceneObject& child = world->createObject("Part", &fire);
            child.addComponent<engine::ParticleSystem>().maxParticles = count;
        }
        auto& water = fire.addComponent<game::ParticleWaterCollision>();
        SceneObject& hose = world->createObject("Hose");
        frames(1);
        for (int hit = 1; hit <= 5; ++hit) {
            // The hit is delivered by calling the handler, so no particles need to fly. The frame
            // after it gives the component time to act on its counts.
            water.onParticleCollision(hose);
            frames(1);
            EXPECT_EQ(water.FireOut, hit >= 3) << hit;
            EXPECT_EQ(water.FlameOut, hit >= 5) << hit;
        }
        // Each hit lowers both counts, and the smaller one goes on below zero: 3 - 5 = -2.
        EXPECT_EQ(water.FireParticelCount, -2);
        EXPECT_FALSE(fire.child(0)->activeSelf());
        EXPECT_FALSE(fire.child(1)->activeSelf());
        // Both out: dark smoke 5.9 s later, light smoke 10.9 s later.
        frames(int(5.85f * 60));
        EXPECT_TRUE(fire.child(3)->activeSelf());
        // Six frames are 0.1 s, which takes the wait from 5.85 s past the 5.9 s at which the dark
        // smoke goes.
        frames(6);
        EXPECT_FALSE(fire.child(3)->activeSelf());
        EXPECT_TRUE(fire.child(4)->activeSelf());
        // 5.85 + 0.1 + 4.9 makes 10.85 s, just short of 10.9, so the light smoke must still be
        // there; six more frames pass the mark.
        frames(int(4.9f * 60));
        EXPECT_TRUE(fire.child(4)->activeSelf());
        frames(6);
        EXPECT_FALSE(fire.child(4)->activeSelf());
        // Putting out the fire switches its collider off under the FrontFire tag, while the
        // untagged fire keeps its own.
        EXPECT_EQ(box.enabled(), c.colliderStays);
        size_t fireOut = 0;
        for (const auto& e : log.entries()) fireOut += e.text == "Fire Out";
        EXPECT_EQ(fireOut, 1u);
        world->destroy(fire);
        frames(1);
    }
}

TEST_F(TriggersTest, TheCeilingProbeLooksHalfAUnitUp) {
    SceneObject& probe = world->createObject("Probe");
    probe.addComponent<game::raycast>();
    struct Case {
        const char* tag;  // what hangs 0.3 above; nullptr: nothing
        bool before, after;
    };
    // An empty space clears the flag and the crouch tag sets it. Another tag leaves it as it was,
    // which takes two rows to show, one from true and one from false.
    const Case cases[] = {{nullptr, true, false},
                          {"CrouchRaycastCollider", false, true},
                          {"Untagged", true, true},
                          {"Untagged", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag ? c.tag : "nothing");
        SceneObject* ceiling = nullptr;
        if (c.tag) {
            ceiling = &world->createObject("Ceiling");
            ceiling->setTag(c.tag);
            // Centred at 0.4 and 0.2 thick, the box has its underside at 0.3, within the half unit
            // that the probe looks up.
            ceiling->transform().setPosition({0, 0.4f, 0});
            ceiling->addComponent<engine::BoxCollider>().setSize({2, 0.2f, 2});
        }
        SV::RaycastHit = c.before;
        frames(1);
        EXPECT_EQ(SV::RaycastHit, c.after);
        // Removed before the next row, or its box would still hang above the probe.
        if (ceiling) world->destroy(*ceiling);
        frames(1);
    }
}

}  // namespace
