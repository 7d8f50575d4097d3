/*
 * Checks that world positions and rotations stay right when ancestors move, turn or scale, and
 * that values set in world space read back the same. The first test builds a chain of three
 * objects per case, reads the leaf so that a cached placement exists, lets the case move the
 * ancestors, and reads the leaf again.
 */
#include <functional>

#include "support/world_fixture.h"

namespace {

using engine::Quat;
using engine::SceneObject;
using engine::Vec3;
namespace math = engine::math;

// Compares each axis with a tolerance, since turning a vector by a quaternion leaves small
// rounding errors.
void expectNear(const Vec3& actual, const Vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class Transforms : public covert_test::WorldFixture {
protected:
    Transforms() { makeWorld(); }
};

// World placement is cached and recomputed lazily; a parent that moves
// several times before anyone looks must still carry its whole subtree.
TEST_F(Transforms, DescendantsFollowHoweverTheirAncestorsMovedSinceTheyWereRead) {
    struct Case {
        const char* name;
        std::function<void(SceneObject& root, SceneObject& middle, SceneObject& leaf)> between;
    };
    // Every case must end with the root at x = 10 and the middle at local z = 2, because one set
    // of expectations after the loop body's call serves them all. Only the path there differs.
    const Case cases[] = {
        {"the root moves twice, nothing read in between",
         [](SceneObject& root, SceneObject&, SceneObject&) {
             root.transform().setPosition(Vec3(5, 0, 0));
             root.transform().setPosition(Vec3(10, 0, 0));
         }},
        {"the root is read between its moves",
         [](SceneObject& root, SceneObject&, SceneObject&) {
             root.transform().setPosition(Vec3(5, 0, 0));
             (void)root.transform().position();
             root.transform().setPosition(Vec3(10, 0, 0));
         }},
        {"the middle is read between the root's moves",
         [](SceneObject& root, SceneObject& middle, SceneObject&) {
             root.transform().setPosition(Vec3(5, 0, 0));
             (void)middle.transform().position();
             root.transform().setPosition(Vec3(10, 0, 0));
         }},
        {"the middle moves, then the root",
         [](SceneObject& root, SceneObject& middle, SceneObject&) {
             middle.transform().setLocalPosition(Vec3(0, 0, 3));
             middle.transform().setLocalPosition(Vec3(0, 0, 2));
             root.transform().setPosition(Vec3(10, 0, 0));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, so no object or cached placement is carried over from the one
        // before.
        makeWorld();
        SceneObject& root = world->createObject("Root");
        SceneObject& middle = world->createObject("Middle", &root);
        SceneObject& leaf = world->createObject("Leaf", &middle);
        root.transform().setRotation(math::fromEuler({0, 90, 0}));  // forward (+z) turns to +x
        middle.transform().setLocalPosition(Vec3(0, 0, 2));
        leaf.transform().setLocalPosition(Vec3(0, 1, 0));
        // The middle's (0, 0, 2) turns to (2, 0, 0), and the leaf's (0, 1, 0) lies on the turning
        // axis and stays, which gives (2, 1, 0). Reading it here also fills the cache that the
        // moves must then invalidate.
        expectNear(leaf.transform().position(), Vec3(2, 1, 0));
        const uint64_t version = leaf.transform().version();

        c.between(root, middle, leaf);
        // The root's final x of 10 plus the turned offset of 2.
        expectNear(leaf.transform().position(), Vec3(12, 1, 0));
        expectNear(leaf.transform().forward(), Vec3(1, 0, 0));
        EXPECT_NE(leaf.transform().version(), version) << "the collision world would miss the move";
    }
}

TEST_F(Transforms, WorldValuesRoundTripUnderATurnedScaledParent) {
    SceneObject& parent = world->createObject("Parent");
    SceneObject& child = world->createObject("Child", &parent);
    parent.transform().setPositionAndRotation(Vec3(1, 2, 3), math::fromEuler({0, 90, 0}));
    parent.transform().setLocalScale(Vec3(2));
    const Quat turn = math::fromEuler({30, 45, 0});
    // The local values have to undo the parent: the offset (-5, 3, 3) turned back is (-3, 3, -5),
    // and halving it for the scale gives (-1.5, 1.5, -2.5).
    child.transform().setPositionAndRotation(Vec3(-4, 5, 6), turn);
    expectNear(child.transform().position(), Vec3(-4, 5, 6));
    // A quaternion and its negative are the same rotation, so the dot product may come out as 1 or
    // -1.
    EXPECT_NEAR(std::abs(glm::dot(child.transform().rotation(), turn)), 1.0f, 1e-5f);
    // A rotation that is not unit is scaled to one rather than stored as is.
    parent.transform().setRotation(Quat(2, 0, 0, 0));
    EXPECT_NEAR(glm::length(parent.transform().rotation()), 1.0f, 1e-6f);
}

}  // namespace
