// A thrown grenade's flight through the collision world: it never sinks
// into what it skids along or passes through what it hits, comes to rest,
// and goes off once its fuse has burnt in game time.
#include "game/kit/grenade.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "game/kit/explosive_object.h"
#include "tests/game/game_fixture.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

class GrenadeTest : public covert_test::GameFixture {
protected:
    GrenadeTest() {
        makeWorld();
        SceneObject& floor = world->createObject("Floor");
        floor.transform().setPosition({0, -0.5f, 0});
        floor.transform().setLocalScale({40, 1, 40});
        floor.addComponent<engine::BoxCollider>();
        SceneObject& wall = world->createObject("Wall");
        wall.transform().setPosition({6, 1.5f, 0});
        wall.transform().setLocalScale({0.3f, 3, 40});
        wall.addComponent<engine::BoxCollider>();
        frames(1);
    }

    game::Grenade& thrown(const Vec3& at, const Vec3& launch, SceneObject* body = nullptr) {
        SceneObject& o = world->createObject("Grenade");
        o.transform().setPosition(at);
        o.addComponent<game::ExplosiveObject>();
        auto& grenade = o.addComponent<game::Grenade>();
        grenade.fuseTime = 1000;  // the flight only, unless a case says otherwise
        grenade.Throw(at, launch, body);
        return grenade;
    }
};

TEST_F(GrenadeTest, FliesBouncesAndRestsWithoutPassingThroughSurfaces) {
    struct Case {
        const char* what;
        Vec3 from, launch;
        float maxX;  // the wall's near face, less the radius
    };
    for (const Case& c : {
             Case{"skidding low and fast along the floor", {-10, 0.3f, 0}, {9, -1, 0.5f}, 5.81f},
             Case{"lobbed onto the floor", {-4, 1.6f, 0}, {4, 3, 0}, 5.81f},
             Case{"hard at the wall", {2, 1.2f, 0}, {18, 1, 0}, 5.81f},
             // Its radius is 0.04: it starts all but touching the floor.
             Case{"let go grazing the floor", {0, 0.045f, 0}, {6, -0.05f, 0}, 5.81f},
         }) {
        game::Grenade& g = thrown(c.from, c.launch);
        float lowest = 10, farthest = -100;
        for (int frame = 0; frame < 600 && !g.resting; ++frame) {
            frames(1);
            lowest = std::min(lowest, g.transform().position().y);
            farthest = std::max(farthest, g.transform().position().x);
        }
        EXPECT_TRUE(g.resting) << c.what;
        EXPECT_GE(lowest, g.radius - 0.005f) << c.what << ": sank into the floor";
        EXPECT_LE(farthest, c.maxX) << c.what << ": went into the wall";
        EXPECT_NEAR(g.transform().position().y, g.radius, 0.02f) << c.what << ": rests on the floor";
        world->destroy(g.object());
        frames(1);
    }
}

TEST_F(GrenadeTest, PassesThroughTheThrowersBodyButBouncesOffOthers) {
    auto body = [&](const char* name, float x) -> SceneObject& {
        SceneObject& o = world->createObject(name);
        o.transform().setPosition({x, 1, 0});
        o.addComponent<engine::CapsuleCollider>();
        return o;
    };
    SceneObject& thrower = body("Thrower", 0);
    body("Guard", 3);
    frames(1);
    // From behind the thrower, through its capsule, on to the guard.
    game::Grenade& g = thrown({-1, 1, 0}, {10, 0, 0}, &thrower);
    frames(30);
    EXPECT_GT(g.transform().position().x, 0.5f) << "the thrower's own body stopped it";
    EXPECT_LT(g.transform().position().x, 2.5f) << "it went through the guard";
    EXPECT_GE(g.bounces, 1);
}

TEST_F(GrenadeTest, GoesOffWhenItsFuseHasBurntInGameTime) {
    SceneObject& o = world->createObject("Armed");
    o.transform().setPosition({0, 0.5f, 0});
    auto& explosive = o.addComponent<game::ExplosiveObject>();
    auto& armed = o.addComponent<game::Grenade>();
    armed.fuseTime = 1;
    armed.lingerTime = 0.5f;
    armed.Throw({0, 0.5f, 0}, {0, 0, 0}, nullptr);
    frames(30);  // half the fuse
    world->time().setTimeScale(0);
    frames(120);  // paused: the fuse does not burn
    EXPECT_FALSE(explosive.exploded);
    world->time().setTimeScale(1);
    frames(29);
    EXPECT_FALSE(explosive.exploded);
    frames(2);
    EXPECT_TRUE(explosive.exploded);
    EXPECT_TRUE(armed.exploded);
    frames(32);
    EXPECT_EQ(world->find("Armed"), nullptr) << "gone once its effect has played out";
}

}  // namespace
