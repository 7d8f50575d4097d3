/*
 * Checks that a character walks forward at its speed while it has control and its rigidbody is not
 * kinematic, and stands still otherwise. The fixture holds the forward axis at full throughout, so
 * each phase changes one condition and measures the distance covered.
 */
#include "game/kit/player_movement.h"

#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/state/static_variables.h"
#include "tests/game/game_fixture.h"

namespace {

using engine::SceneObject;
using SV = game::StaticVariables;

class PlayerMovementTest : public covert_test::GameFixture {
protected:
    PlayerMovementTest() {
        makeWorld();
        SceneObject& floor = world->createObject("Floor");
        // The floor is 1 thick, so its top lies at y 0, just under the player's start at 0.05.
        floor.transform().setPosition({0, -0.5f, 0});
        floor.transform().setLocalScale({40, 1, 40});
        floor.addComponent<engine::BoxCollider>();
        body = &world->createObject("Player");
        body->transform().setPosition({0, 0.05f, 0});
        auto& controller = body->addComponent<engine::CharacterController>();
        controller.setHeight(1.8f);
        // Half the height, which puts the feet at the object's origin, so a y near 0 means
        // standing on the floor.
        controller.setCenter({0, 0.9f, 0});
        rigidbody = &body->addComponent<engine::Rigidbody>();
        rigidbody->useGravity = false;
        body->addComponent<game::PlayerMovement>().speed = 4;
        world->input().setAxis("Vertical", 1);
    }

    // The result is signed: walking backwards would come out negative.
    float walked(int frameCount) {
        float z = body->transform().position().z;
        frames(frameCount);
        return body->transform().position().z - z;
    }

    SceneObject* body = nullptr;
    engine::Rigidbody* rigidbody = nullptr;
};

TEST_F(PlayerMovementTest, WalksOnlyWithTheControlsAndAFreeBody) {
    SV::CanControl = false;
    EXPECT_NEAR(walked(30), 0, 1e-3) << "no controls";
    SV::CanControl = true;
    // 60 frames make one second, so a speed of 4 covers 4 units.
    EXPECT_NEAR(walked(60), 4, 0.2f) << "a second at full axis";
    EXPECT_NEAR(body->transform().position().y, 0, 0.1f) << "stands on the floor";
    // CanControl stays true here, so the stop can only come from the body.
    rigidbody->isKinematic = true;
    EXPECT_NEAR(walked(30), 0, 1e-3) << "a kinematic body is frozen";
}

}  // namespace
