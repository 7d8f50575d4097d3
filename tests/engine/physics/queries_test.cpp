/*
 * Checks rays, sphere casts and overlap queries against a row of three colliders along +z, and how
 * soon these queries notice changes. The constructor steps once so that the row is in place before
 * a test begins. Setters on a shape show at once, whereas a moved transform shows after a step or
 * an explicit sync, so the tests differ in whether they step before asking. Expected distances are
 * worked out from the shapes' faces rather than their centres.
 */
#include <functional>
#include <limits>

#include "physics_fixture.h"

namespace {

using engine::QueryOptions;
using engine::SceneObject;
using engine::Vec3;

// Along +z from the origin: a trigger at 3, a box at 5, a sphere on layer 3 at 10.
class Queries : public covert_test::PhysicsFixture {
protected:
    // Seen from the origin, the near faces are at 2.5, 4.5 and 9.5, the numbers that recur in the
    // tests below.
    Queries() {
        box("Zone", Vec3(0, 0, 3), Vec3(1), true);
        box("Wall", Vec3(0, 0, 5), Vec3(1));
        SceneObject& ball = object("Ball", Vec3(0, 0, 10));
        ball.addComponent<engine::SphereCollider>();
        ball.setLayer(3);
        steps(1);
    }

    static QueryOptions solidOnly() {
        QueryOptions o;
        o.hitTriggers = false;
        return o;
    }
};

TEST_F(Queries, RaycastHitsTheNearestWithinTheDistance) {
    struct Case {
        const char* name;
        Vec3 origin;
        Vec3 direction;
        QueryOptions options;
        const char* hit;  // nullptr: nothing
        float distance;
    };
    QueryOptions noTriggers = solidOnly();
    QueryOptions tooShort = solidOnly();
    // The two limits lie on either side of the wall's face at 4.5.
    tooShort.maxDistance = 4.4f;
    QueryOptions justLongEnough = solidOnly();
    justLongEnough.maxDistance = 4.6f;
    QueryOptions layer3;
    layer3.layerMask = 1u << 3;
    // A collider that holds the ray's start is skipped, so from z = 5 the ray leaves the wall and
    // meets the ball at 9.5, which is 4.5 on. Distances are in world units whatever the
    // direction's length: (0, 0, 7) still gives 4.5. A zero direction finds nothing.
    const Case cases[] = {
        {"triggers are hit by default", Vec3(0), Vec3(0, 0, 1), {}, "Zone", 2.5f},
        {"triggers switched off", Vec3(0), Vec3(0, 0, 1), noTriggers, "Wall", 4.5f},
        {"direction need not be unit length", Vec3(0), Vec3(0, 0, 7), noTriggers, "Wall", 4.5f},
        {"maximum distance short of the wall", Vec3(0), Vec3(0, 0, 1), tooShort, nullptr, 0},
        {"maximum distance past the wall face", Vec3(0), Vec3(0, 0, 1), justLongEnough, "Wall", 4.5f},
        {"layer mask", Vec3(0), Vec3(0, 0, 1), layer3, "Ball", 9.5f},
        {"starting inside the wall", Vec3(0, 0, 5), Vec3(0, 0, 1), noTriggers, "Ball", 4.5f},
        {"pointing away", Vec3(0), Vec3(0, 0, -1), {}, nullptr, 0},
        {"zero direction", Vec3(0), Vec3(0), {}, nullptr, 0},
        {"from the far side", Vec3(0, 0, 20), Vec3(0, 0, -1), {}, "Ball", 9.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<engine::RaycastHit> hit = engine::physics::raycast(*world, c.origin, c.direction, c.options);
        if (!c.hit) {
            EXPECT_FALSE(hit.has_value());
            continue;
        }
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->object()->name(), c.hit);
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
        // Normalizing comes after the early continue because the zero direction has no unit
        // vector.
        Vec3 unit = glm::normalize(c.direction);
        EXPECT_NEAR(glm::length(hit->point - (c.origin + unit * c.distance)), 0.0f, 1e-3f);
        // Each of these rays strikes a surface head on, so the normal points straight back along
        // it.
        EXPECT_NEAR(glm::dot(hit->normal, unit), -1.0f, 1e-3f);
    }
}

TEST_F(Queries, RaysMeetEachShapeWhereItIs) {
    struct Case {
        const char* name;
        std::function<void(SceneObject&)> make;
        Vec3 from;
        Vec3 direction;
        std::optional<float> distance;
        Vec3 normal;
    };
    // A capsule 3 long along x: its caps' centres at x = -1 and 1.
    auto capsuleAlongX = [](SceneObject& o) {
        auto& c = o.addComponent<engine::CapsuleCollider>();
        c.setDirection(0);
        c.setHeight(3);
    };
    // With a radius of 0.5 the capsule ends at x = -1.5, hence 3.5 from -5. At 0.3 off the axis
    // the cap is met sqrt(0.25 - 0.09) = 0.4 before its centre, at x = -1.4, giving 3.6 and the
    // normal (-0.4, 0.3) / 0.5. A sphere stays round under uneven scale and takes the largest
    // factor: (2, 1, 1) gives radius 1 even along y. The turned box stands 4 high, so its lower
    // face is at y = -2.
    const Case cases[] = {
        {"capsule side", capsuleAlongX, Vec3(0, 0, -5), Vec3(0, 0, 1), 4.5f, Vec3(0, 0, -1)},
        {"capsule end", capsuleAlongX, Vec3(-5, 0, 0), Vec3(1, 0, 0), 3.5f, Vec3(-1, 0, 0)},
        {"capsule cap off the axis", capsuleAlongX, Vec3(-5, 0.3f, 0), Vec3(1, 0, 0), 3.6f, Vec3(-0.8f, 0.6f, 0)},
        {"capsule missed by a hair", capsuleAlongX, Vec3(0, 0.51f, -5), Vec3(0, 0, 1), std::nullopt, Vec3(0)},
        {"capsule from inside", capsuleAlongX, Vec3(1.2f, 0, 0), Vec3(0, 0, 1), std::nullopt, Vec3(0)},
        {"sphere scaled by 2",
         [](SceneObject& o) {
             o.addComponent<engine::SphereCollider>();
             o.transform().setLocalScale(Vec3(2, 1, 1));
         },
         Vec3(0, -5, 0), Vec3(0, 1, 0), 4.0f, Vec3(0, -1, 0)},
        {"box turned 90 degrees about z",
         [](SceneObject& o) {
             o.addComponent<engine::BoxCollider>().setSize(Vec3(4, 1, 1));
             o.transform().setEulerAngles(Vec3(0, 0, 90));
         },
         Vec3(0, -5, 0), Vec3(0, 1, 0), 3.0f, Vec3(0, -1, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the world that holds the constructor's row, so the shape is alone with the ray.
        makeWorld();
        c.make(object("Shape", Vec3(0)));
        steps(1);
        auto hit = physics().raycast(c.from, c.direction);
        ASSERT_EQ(hit.has_value(), c.distance.has_value());
        if (!hit) continue;
        EXPECT_NEAR(hit->distance, *c.distance, 1e-4f);
        EXPECT_NEAR(glm::length(hit->normal - c.normal), 0.0f, 1e-4f);
    }
}

TEST_F(Queries, RaycastAllListsEveryColliderNearestFirst) {
    std::vector<engine::RaycastHit> hits = physics().raycastAll(Vec3(0), Vec3(0, 0, 1));
    std::vector<std::string> names;
    std::vector<float> distances;
    for (const auto& h : hits) {
        names.push_back(h.object()->name());
        distances.push_back(h.distance);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Zone", "Wall", "Ball"}));
    ASSERT_EQ(distances.size(), 3u);
    EXPECT_NEAR(distances[0], 2.5f, 1e-3f);
    EXPECT_NEAR(distances[1], 4.5f, 1e-3f);
    EXPECT_NEAR(distances[2], 9.5f, 1e-3f);
    // Without triggers the zone drops out and the wall and ball remain.
    EXPECT_TRUE(physics().raycastAll(Vec3(0), Vec3(0, 0, 1), solidOnly()).size() == 2);
}

// The cases build on one another and must stay in this order: each starts from the place, scale,
// turn and parent that the earlier ones left.
TEST_F(Queries, CollidersFollowTheirTransforms) {
    SceneObject& wall = *world->find("Wall");
    struct Case {
        const char* name;
        std::function<void()> change;
        const char* hit;  // along +z from the origin, triggers off
        float distance;
        // Bullet rounds a box's edges by its 0.04 margin; a ray onto an edge
        // stops that much (times sqrt 2 - 1) later.
        float tolerance = 1e-3f;
    };
    // At the origin, so parenting the wall to it does not shift the wall.
    SceneObject& base = object("Base", Vec3(0, 0, 0));
    // From the third case on, the wall's half diagonal of 1.5 * sqrt 2, about 2.121, is taken off
    // its centre's z. The centre is at 6, then at 4 once the parent stands at -2, at 5 for -1 and
    // at 6 again for 0. In the case with two moves the last one counts. While the parent is
    // inactive the wall is gone and the ray reaches the ball.
    const Case cases[] = {
        {"moved", [&] { wall.transform().setPosition(Vec3(0, 0, 6)); }, "Wall", 5.5f},
        {"scaled", [&] { wall.transform().setLocalScale(Vec3(3)); }, "Wall", 4.5f},
        {"rotated 45 degrees, 3 wide", [&] { wall.transform().setEulerAngles(Vec3(0, 45, 0)); }, "Wall",
         6 - 1.5f * std::sqrt(2.0f), 0.02f},
        {"parent moved",
         [&] {
             wall.setParent(&base);
             base.transform().setPosition(Vec3(0, 0, -2));
         },
         "Wall", 4 - 1.5f * std::sqrt(2.0f), 0.02f},
        {"deactivated", [&] { base.setActive(false); }, "Ball", 9.5f},
        {"activated", [&] { base.setActive(true); }, "Wall", 4 - 1.5f * std::sqrt(2.0f), 0.02f},
        {"parent moved twice before the step",
         [&] {
             base.transform().setPosition(Vec3(0, 0, 5));
             base.transform().setPosition(Vec3(0, 0, -1));
         },
         "Wall", 5 - 1.5f * std::sqrt(2.0f), 0.02f},
        {"parent moved, then switched off and on again before the step",
         [&] {
             base.transform().setPosition(Vec3(0, 0, 0));
             base.setActive(false);
             base.setActive(true);
         },
         "Wall", 6 - 1.5f * std::sqrt(2.0f), 0.02f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        steps(1);
        auto hit = physics().raycast(Vec3(0), Vec3(0, 0, 1), solidOnly());
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->object()->name(), c.hit);
        EXPECT_NEAR(hit->distance, c.distance, c.tolerance);
    }
}

TEST_F(Queries, MovesAreSeenAfterTheStepOrASync) {
    world->find("Wall")->transform().setPosition(Vec3(0, 0, 7));
    // Still the old face at 4.5, although the transform already says 7.
    EXPECT_NEAR(physics().raycast(Vec3(0), Vec3(0, 0, 1), solidOnly())->distance, 4.5f, 1e-3f);
    physics().syncTransforms();
    EXPECT_NEAR(physics().raycast(Vec3(0), Vec3(0, 0, 1), solidOnly())->distance, 6.5f, 1e-3f);
}

TEST_F(Queries, ShapeChangesTakeEffectAtOnce) {
    auto& wall = *world->find("Wall")->getComponent<engine::BoxCollider>();
    // Growing to 3 along z brings the face to 5 - 1.5 = 3.5. Shifting the centre by 1 below then
    // puts it at 6 - 1.5 = 4.5. There is no step or sync between setter and ray.
    wall.setSize(Vec3(1, 1, 3));
    EXPECT_NEAR(physics().raycast(Vec3(0), Vec3(0, 0, 1), solidOnly())->distance, 3.5f, 1e-3f);
    wall.setCenter(Vec3(0, 0, 1));
    EXPECT_NEAR(physics().raycast(Vec3(0), Vec3(0, 0, 1), solidOnly())->distance, 4.5f, 1e-3f);
}

TEST_F(Queries, SphereCastsAndOverlaps) {
    // The centre stops a radius short of the wall's face.
    auto hit = physics().sphereCast(Vec3(0), 0.25f, Vec3(0, 0, 1), solidOnly());
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object()->name(), "Wall");
    // The distance is how far the centre travels, 4.5 - 0.25, while the hit point lies on the wall
    // itself.
    EXPECT_NEAR(hit->distance, 4.25f, 2e-3f);
    EXPECT_NEAR(hit->point.z, 4.5f, 2e-3f);
    // Passing beside the ball at 0.6 from its centre: a 0.2 sphere touches, a ray does not.
    EXPECT_TRUE(physics().sphereCast(Vec3(0.6f, 0, 20), 0.2f, Vec3(0, 0, -1), {}).has_value());
    EXPECT_FALSE(physics().raycast(Vec3(0.6f, 0, 20), Vec3(0, 0, -1)).has_value());
    // What the sphere overlaps where it starts is not a hit.
    auto fromInside = physics().sphereCast(Vec3(0, 0, 4.8f), 0.25f, Vec3(0, 0, 1), solidOnly());
    ASSERT_TRUE(fromInside.has_value());
    EXPECT_EQ(fromInside->object()->name(), "Ball");

    auto names = [](const std::vector<engine::Collider*>& cs) {
        std::vector<std::string> out;
        for (auto* c : cs) out.push_back(c->object().name());
        return out;
    };
    using Names = std::vector<std::string>;
    // The point z = 4 is 0.5 from both the zone's far face and the wall's near face, so a radius
    // of 1.2 reaches both and 0.4 neither.
    EXPECT_EQ(names(physics().overlapSphere(Vec3(0, 0, 4), 1.2f)), (Names{"Zone", "Wall"}));
    EXPECT_EQ(names(physics().overlapSphere(Vec3(0, 0, 4), 1.2f, solidOnly())), (Names{"Wall"}));
    EXPECT_EQ(names(physics().overlapSphere(Vec3(0, 0, 4), 0.4f)), Names{});
    // The size is given as half extents: the box spans z from 5.55 to 9.65, just clear of the
    // wall's back at 5.5 and just into the ball at 9.5. Turned by 90 degrees about y, its long
    // side lies along x and it touches neither.
    EXPECT_EQ(names(physics().overlapBox(Vec3(0, 0, 7.6f), Vec3(0.1f, 0.1f, 2.05f))), (Names{"Ball"}));
    EXPECT_EQ(
        names(physics().overlapBox(Vec3(0, 0, 7.6f), Vec3(0.1f, 0.1f, 2.05f), engine::math::fromEuler(Vec3(0, 90, 0)))),
        Names{});
}

}  // namespace
