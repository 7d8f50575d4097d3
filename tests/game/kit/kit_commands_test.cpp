/*
 * Feeds short text scripts to the script runner and checks how the aim command turns things in the
 * scene. The fixture registers the commands and builds a turned root with a player body and a
 * camera beneath it, plus a box to aim at. A test calls run(), checks the returned code, then
 * reads the look angles or a transform's forward vector. The player is aimed through its look
 * component, while any plain object is turned by its own transform.
 */
#include "game/kit/kit_commands.h"

#include "engine/automation/script_runner.h"
#include "engine/components/camera.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_commands.h"
#include "engine/scene/scene_object.h"
#include "game/kit/camera_control.h"
#include "game/kit/first_person_player.h"
#include "game/kit/mouse_look.h"
#include "tests/game/game_fixture.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

class AimTest : public covert_test::GameFixture {
protected:
    AimTest() {
        makeWorld();
        engine::registerCoreCommands(commands);
        engine::registerPhysicsCommands(commands);
        game::registerKitCommands(commands);
        // The player's root is turned, as a level's start point turns it.
        SceneObject& root = world->createObject("FPSPlayerMain");
        root.transform().setEulerAngles({0, 90, 0});
        body = &world->createObject("FPSPlayer", &root);
        look = &body->addComponent<game::MouseLook>();
        auto& player = body->addComponent<game::FirstPersonPlayer>();
        camera = &world->createObject("MainCamera", &root);
        camera->addComponent<engine::Camera>();
        auto& control = camera->addComponent<game::CameraControl>();
        control.target = body;
        control.look = look;
        control.firstPersonOffset = {0, 1.5f, 0};
        player.cameraControl = &control;
        // The box's collider sits above its object.
        SceneObject& box = world->createObject("Box");
        box.transform().setPosition({4, 0, 4});
        // With the eyes 1.5 up and about 5.66 away, aiming at the object's own position instead of
        // the collider's centre would pitch the view down by about 15 degrees and fail the
        // level-view check.
        box.addComponent<engine::BoxCollider>().setCenter({0, 1.5f, 0});
        frames(1);
    }
    // A parse error is recorded as a test failure but does not end the function, so whatever lines
    // were parsed still run. Each call makes a new runner, while the world and the registered
    // commands are shared between calls.
    int run(const std::string& text) {
        std::vector<engine::ScriptLine> lines;
        std::string error;
        EXPECT_TRUE(engine::parseScript(text, lines, error)) << error;
        engine::ScriptRunner runner(*world, commands, {});
        return runner.run(lines, ".");
    }
    engine::ScriptCommands commands;
    SceneObject* body = nullptr;
    SceneObject* camera = nullptr;
    game::MouseLook* look = nullptr;
};

TEST_F(AimTest, TheFirstPersonPlayerTurnsItsBodyAndPitchesItsView) {
    body->transform().setPosition({0, 0, 0});
    ASSERT_EQ(run("aim /FPSPlayerMain/FPSPlayer /Box\n"), 0);
    // Heading 45° in the world is -45° under the root's 90°; the box's centre
    // is at the eyes' height, so the view is level.
    EXPECT_NEAR(look->yaw, -45, 1e-3f);
    EXPECT_NEAR(look->pitch, 0, 1e-3f);
    Vec3 toBox = glm::normalize(Vec3(4, 1.5f, 4) - camera->transform().position());
    // A dot product above 0.9999 allows the view to be off by roughly 0.8 degrees.
    EXPECT_GT(glm::dot(camera->transform().forward(), toBox), 0.9999f);
    // From higher up the view pitches down (positive pitch) onto it.
    ASSERT_EQ(run("move /FPSPlayerMain/FPSPlayer 0 4 0\naim /FPSPlayerMain/FPSPlayer /Box\n"), 0);
    // The eyes are now at height 5.5, which is 4 above the box's centre and 5.66 away on the
    // level, so the pitch should be near 35 degrees.
    EXPECT_GT(look->pitch, 20);
    // Gives the look and camera components a frame in which they could overwrite the pose, so the
    // aim has to last beyond the command.
    frames(1);
    toBox = glm::normalize(Vec3(4, 1.5f, 4) - camera->transform().position());
    EXPECT_GT(glm::dot(camera->transform().forward(), toBox), 0.9999f);
}

TEST_F(AimTest, AnyOtherObjectTurnsToLookAtTheColliderCentre) {
    SceneObject& turret = world->createObject("Turret");
    turret.transform().setPosition({0, 1.5f, 8});
    ASSERT_EQ(run("aim /Turret /Box\n"), 0);
    Vec3 toBox = glm::normalize(Vec3(4, 1.5f, 4) - Vec3(0, 1.5f, 8));
    EXPECT_GT(glm::dot(turret.transform().forward(), toBox), 0.9999f);
    // Both an unknown target and a missing argument have to end the script with code 2.
    EXPECT_EQ(run("aim /Turret /Nowhere\n"), 2);
    EXPECT_EQ(run("aim /Turret\n"), 2);
}

}  // namespace
