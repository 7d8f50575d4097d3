/*
 * Checks how rigid bodies move, rest and take forces, by stepping the world a fixed number of
 * times and reading positions and velocities. Each body is a unit box, so one at rest has its
 * centre 0.5 above what carries it. A step lasts 0.02 s, so expected distances are steps times
 * 0.02 times velocity.
 */
#include "physics_fixture.h"

namespace {

using engine::Rigidbody;
using engine::SceneObject;
using engine::Vec3;

class Bodies : public covert_test::PhysicsFixture {
protected:
    Rigidbody& crate(const std::string& name, Vec3 at) {
        SceneObject& o = box(name, at, Vec3(1)).object();
        return o.addComponent<Rigidbody>();
    }
};

TEST_F(Bodies, AKinematicBodyStopsWhereADynamicOneMovesOn) {
    Rigidbody& dynamic = crate("Dynamic", Vec3(0, 10, 0));
    Rigidbody& frozen = crate("Frozen", Vec3(5, 10, 0));
    for (Rigidbody* rb : {&dynamic, &frozen}) {
        rb->useGravity = false;
        rb->velocity = Vec3(2, 0, 0);
    }
    // Ten steps are 0.2 s, and 2 units a second for that time gives 0.4.
    steps(10);
    EXPECT_NEAR(frozen.transform().position().x, 5.4f, 1e-4f);
    // The switch a metal detector throws: the body stays where it is.
    frozen.isKinematic = true;
    // A push on a kinematic body is dropped, not saved up: after the switch back it moves 0.2 in
    // five steps, as its old velocity of 2 gives.
    frozen.addForce(Vec3(100, 0, 0), engine::ForceMode::VelocityChange);
    steps(10);
    EXPECT_NEAR(dynamic.transform().position().x, 0.8f, 1e-4f);
    EXPECT_NEAR(frozen.transform().position().x, 5.4f, 1e-4f);
    // Its velocity was kept for when it moves again.
    frozen.isKinematic = false;
    steps(5);
    EXPECT_NEAR(frozen.transform().position().x, 5.6f, 1e-4f);
}

TEST_F(Bodies, GravityPullsDynamicBodiesOnlyAndFloorsHoldThem) {
    // The floor has no rigid body and stays put. Its centre is at -0.5 and it is 1 thick, so its
    // top is at y = 0.
    box("Floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
    Rigidbody& falling = crate("Falling", Vec3(0, 3, 0));
    Rigidbody& floating = crate("Floating", Vec3(3, 3, 0));
    floating.useGravity = false;
    Rigidbody& held = crate("Held", Vec3(6, 3, 0));
    held.isKinematic = true;
    // Three seconds, ample for a fall of 2.5 units and for settling afterwards.
    steps(150);
    EXPECT_NEAR(falling.transform().position().y, 0.5f, 0.01f);
    EXPECT_NEAR(falling.velocity.y, 0.0f, 0.25f);
    EXPECT_FLOAT_EQ(floating.transform().position().y, 3.0f);
    EXPECT_FLOAT_EQ(held.transform().position().y, 3.0f);
}

TEST_F(Bodies, AFallingBodyLandsOnAnotherAndBothRest) {
    box("Floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
    Rigidbody& bottom = crate("Bottom", Vec3(0, 0.5f, 0));
    // Set 0.2 to the side, which leaves its centre well over the lower crate, so it can rest there
    // at 0.5 + 1 = 1.5.
    Rigidbody& top = crate("Top", Vec3(0.2f, 3, 0));
    steps(200);
    EXPECT_NEAR(bottom.transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(top.transform().position().y, 1.5f, 0.03f);
}

TEST_F(Bodies, ForcesActOverOneStepImpulsesAtOnce) {
    struct Case {
        engine::ForceMode mode;
        float mass;
        float expected;  // velocity after one step
    };
    // Force and Impulse are divided by the mass, Force and Acceleration are multiplied by the
    // step: 0.1, 0.2, 5 and 10 for the same push of 10 on a mass of 2.
    const Case cases[] = {
        {engine::ForceMode::Force, 2, 10 / 2.0f * kStep},
        {engine::ForceMode::Acceleration, 2, 10 * kStep},
        {engine::ForceMode::Impulse, 2, 10 / 2.0f},
        {engine::ForceMode::VelocityChange, 2, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        Rigidbody& rb = crate("Body", Vec3(0, 50, 0));
        rb.useGravity = false;
        rb.mass = c.mass;
        rb.addForce(Vec3(10, 0, 0), c.mode);
        steps(1);
        EXPECT_NEAR(rb.velocity.x, c.expected, 1e-4f);
        // The next case puts its body at this very spot, so the old one has to go first.
        world->destroy(rb.object());
        steps(1);
    }
}

}  // namespace
