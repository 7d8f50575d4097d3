/*
 * Steps a player through single frames of a small world and checks what it writes to the shared
 * statics, to its crosshair flag and to its hit points. The fixture wires a camera, a player and a
 * camera control together. The table cases then set statics, run the player and read the statics
 * back. Because those values are static, they carry over from one case to the next, so a case
 * either resets them or sets each one it relies on. The death cases build a separate player and
 * call its damage methods directly, without stepping a frame.
 */
#include "game/kit/first_person_player.h"

#include <optional>
#include <string>

#include "engine/components/camera.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "game/kit/camera_control.h"
#include "game/state/static_variables.h"
#include "tests/game/game_fixture.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using SV = game::StaticVariables;

// A player whose view looks down +z from the origin.
class FirstPersonPlayerTest : public covert_test::GameFixture {
protected:
    // Camera and player both keep their starting pose at the origin, so the view ray begins inside
    // the player and the z of each box placed ahead is its centre's distance along that ray.
    FirstPersonPlayerTest() {
        makeWorld();
        SceneObject& camera = world->createObject("Camera");
        body = &world->createObject("Player");
        player = &body->addComponent<game::FirstPersonPlayer>();
        player->viewCamera = &camera.addComponent<engine::Camera>();
        player->cameraControl = &camera.addComponent<game::CameraControl>();
        player->crosshairEnabled = true;
    }

    // The one case that passes a parent uses the player's body, which sits at the origin, so the
    // position means the same in world and in local terms.
    SceneObject& box(const char* name, Vec3 at, const char* tag = "Untagged", bool trigger = false,
                     SceneObject* parent = nullptr) {
        SceneObject& o = world->createObject(name, parent);
        o.setTag(tag);
        o.transform().setPosition(at);
        auto& c = o.addComponent<engine::BoxCollider>();
        c.setIsTrigger(trigger);
        return o;
    }
    // The sync comes first because boxes are created and moved right before this call. The ray
    // cast during the frame has to meet them where they now stand.
    void frame() {
        engine::PhysicsWorld::of(*world).syncTransforms();
        frames(1);
    }

    // Plain pointers to things the world holds. Code that clears the world between cases has to
    // spare this object, or both pointers would dangle.
    SceneObject* body = nullptr;
    game::FirstPersonPlayer* player = nullptr;
};

TEST_F(FirstPersonPlayerTest, UseRayDrivesTheDeviceFlags) {
    enum class Ahead { Nothing, Device, FarDevice, Wall, DeviceBehindTrigger, DeviceBehindOwnBody };
    struct Case {
        const char* what;
        Ahead ahead;
        bool paused;
        // Differs from functionAfter where the ray has to write the flag, and equals it where the
        // flag must be left alone. The wall case, for example, starts true and must stay true.
        bool functionBefore;
        bool functionAfter;
        bool objectIsDevice;  // else: as before (the marker) or null when nothing is hit
        bool objectCleared;
    };
    const Case cases[] = {
        {"nothing in reach clears both", Ahead::Nothing, false, true, false, false, true},
        {"a device beyond reach is nothing", Ahead::FarDevice, false, true, false, false, true},
        {"a device sets both", Ahead::Device, false, false, true, true, false},
        {"while paused only the object follows", Ahead::Device, true, false, false, true, false},
        {"another object leaves both", Ahead::Wall, false, true, true, false, false},
        {"trigger volumes are looked through", Ahead::DeviceBehindTrigger, false, false, true, true, false},
        {"the player's own body is looked through", Ahead::DeviceBehindOwnBody, false, false, true, true, false},
    };
    for (const Case& c : cases) {
        game::resetGameStatics();
        // Only roots are visited here, which covers the last case's boxes and its marker. Camera
        // and Player are kept because the fixture still points at them.
        for (auto& root : world->roots())
            if (root->name() != "Camera" && root->name() != "Player") world->destroy(*root);
        // The shoulder box hangs under the player, so the loop over the roots does not reach it.
        for (auto& child : body->children()) world->destroy(*child);
        // Lets a frame pass before new boxes are placed, so that the next case's ray does not meet
        // the old ones.
        frames(1);
        // Stands for whatever FunctionObj held before. It has no collider, so finding it there
        // afterwards means that the frame left the pointer alone, not that the ray hit it.
        SceneObject& marker = world->createObject("Marker");
        SceneObject* device = nullptr;
        switch (c.ahead) {
            case Ahead::Nothing:
                break;
            case Ahead::Device:
                device = &box("Device", {0, 0, 2}, "Function");
                break;
            case Ahead::FarDevice:
                // The local device stays null because this case expects FunctionObj to be cleared,
                // just as with nothing ahead.
                box("Device", {0, 0, 4}, "Function");
                break;
            case Ahead::Wall:
                box("Wall", {0, 0, 2});
                break;
            case Ahead::DeviceBehindTrigger:
                // The trigger's centre is at z 1, in front of the device at z 2, so a ray that
                // stopped at triggers would miss the device.
                box("Cone", {0, 0, 1}, "DetectedInCam", true);
                device = &box("Device", {0, 0, 2}, "Function");
                break;
            case Ahead::DeviceBehindOwnBody:
                // A solid box, unlike the trigger above. What lets the ray pass is that it is a
                // child of the player.
                box("Shoulder", {0, 0, 0.9f}, "Untagged", false, body);
                device = &box("Device", {0, 0, 2}, "Function");
                break;
        }
        SV::Paused = c.paused;
        SV::Function = c.functionBefore;
        SV::FunctionObj = &marker;
        frame();
        EXPECT_EQ(SV::Function, c.functionAfter) << c.what;
        // Clearing is tested first, then the device. The marker remains for the wall case, where
        // neither flag is set.
        SceneObject* expected = c.objectCleared ? nullptr : c.objectIsDevice ? device : &marker;
        EXPECT_EQ(SV::FunctionObj.get(), expected) << c.what;
        if (c.objectIsDevice) {
            EXPECT_FALSE(player->crosshairShown) << c.what << ": no crosshair on a device";
        }
    }
}

TEST_F(FirstPersonPlayerTest, PublishesHitPointsAndHidesTheCrosshairWhileBusy) {
    struct Case {
        bool animation, paused, function, enabled, shown;
    };
    // The first row has nothing against the crosshair and each later row changes one field of it,
    // so a failing row points to a single condition.
    const Case cases[] = {
        {false, false, false, true, true}, {true, false, false, true, false},   {false, true, false, true, false},
        {false, false, true, true, false}, {false, false, false, false, false},
    };
    // 73.5 has an exact float form, so the published copy can be compared for equality at the end.
    player->hitPoints = 73.5f;
    for (const Case& c : cases) {
        SV::IsAnimationOn = c.animation;
        SV::Paused = c.paused;
        player->crosshairEnabled = c.enabled;
        // A wall ahead keeps Function as set.
        if (!world->find("Wall")) box("Wall", {0, 0, 2});
        SV::Function = c.function;
        frame();
        EXPECT_EQ(player->crosshairShown, c.shown)
            << "animation " << c.animation << " paused " << c.paused << " function " << c.function;
    }
    EXPECT_EQ(SV::PlayerHealth, 73.5f);
}

TEST_F(FirstPersonPlayerTest, DeathRaisesTheMissionFlagsUnlessTheLevelIsWon) {
    // The last two fields are the expected results. Third person needs a drowning in a level that
    // is not yet won, so only the second row has it.
    struct Case {
        bool levelComplete;
        bool drowned;
        bool flagged;
        bool thirdPerson;
    };
    const Case cases[] = {
        {false, false, true, false},
        {false, true, true, true},
        {true, false, false, false},
        {true, true, false, false},
    };
    for (const Case& c : cases) {
        game::resetGameStatics();
        // The search for the underwater message would otherwise still find the one logged by an
        // earlier row.
        log.clear();
        auto& p = world->createObject("Body").addComponent<game::FirstPersonPlayer>();
        auto& control = world->createObject("Cam").addComponent<game::CameraControl>();
        p.cameraControl = &control;
        SV::LevelComplete = c.levelComplete;
        if (c.drowned) {
            p.Drown();
        } else {
            // The first 70 leaves 30 of 100 points. The second overshoots by 40, yet hitPoints has
            // to read exactly 0.
            p.ApplyDamage(70);
            EXPECT_FALSE(SV::SoldierDie) << "still alive at 30";
            p.ApplyDamage(70);
        }
        // The player is dead in all four rows. A won level holds back the flags and the camera
        // change, not the death itself.
        EXPECT_TRUE(p.dead);
        EXPECT_EQ(p.hitPoints, 0);
        EXPECT_EQ(SV::SoldierDie, c.flagged);
        EXPECT_EQ(SV::IsAnimationOn, c.flagged);
        EXPECT_EQ(control.thirdPerson, c.thirdPerson);
        EXPECT_EQ(logged("Fail Level UnderWater"), c.thirdPerson);
    }
}

}  // namespace
