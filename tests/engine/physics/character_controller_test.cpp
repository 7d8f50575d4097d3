#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/physics/mesh_collider.h"
#include "physics_fixture.h"

namespace {

using engine::CharacterController;
using engine::SceneObject;
using engine::Vec3;

// A floor with its top at y = 0 and a controller standing on it at the origin
// (its object at the capsule's bottom).
class Controller : public covert_test::PhysicsFixture {
protected:
    Controller() : cc(makeController()) { box("Floor", Vec3(0, -0.5f, 0), Vec3(40, 1, 40)); }

    CharacterController& makeController() {
        SceneObject& o = object("Walker", Vec3(0, 0.08f, 0));
        auto& c = o.addComponent<CharacterController>();
        c.setCenter(Vec3(0, 1, 0));
        return c;
    }
    Vec3 at() const { return cc.transform().position(); }
    void walk(Vec3 perFrame, int frames) {
        for (int i = 0; i < frames; ++i) {
            cc.Move(perFrame);
            steps(1);
        }
    }
    // A ramp rising along +x from x = 2 at `degrees`.
    void ramp(float degrees) {
        float h = 10 * std::tan(glm::radians(degrees));
        engine::TriangleMesh m;
        m.vertices = {{2, 0, -5}, {2, 0, 5}, {12, h, 5}, {12, h, -5}};
        m.triangles = {0, 1, 2, 0, 2, 3};
        object("Ramp", Vec3(0)).addComponent<engine::MeshCollider>().setMeshData(m);
    }

    CharacterController& cc;
};

TEST_F(Controller, SlidesAlongAWall) {
    box("Wall", Vec3(0, 1.5f, 2), Vec3(20, 3, 1));  // its face at z = 1.5
    uint32_t flags = 0;
    for (int i = 0; i < 40; ++i) {
        flags |= cc.Move(Vec3(0.1f, 0, 0.1f));
        steps(1);
    }
    EXPECT_NEAR(at().z, 1.5f - 0.5f - cc.skinWidth, 0.02f);
    EXPECT_NEAR(at().x, 4.0f, 0.1f);
    EXPECT_NEAR(at().y, 0.08f, 0.01f);
    EXPECT_TRUE(flags & engine::CollisionSides);
    EXPECT_TRUE(cc.isGrounded());
}

TEST_F(Controller, StepsUpLowObstaclesAndGentleSlopesOnly) {
    auto step = [this](float height) {
        return [this, height] { box("Step", Vec3(4, height / 2, 0), Vec3(4, height, 10)); };
    };
    struct Case {
        const char* name;
        std::function<void()> build;
        bool passes;
        float y;  // where the walker's feet end, give or take 0.03
    };
    // 0.05 a frame for 100 frames towards +x; the obstacles begin at x = 2.
    const Case cases[] = {
        {"low step", step(0.2f), true, 0.2f + 0.08f},
        {"step just under the step offset", step(0.28f), true, 0.28f + 0.08f},
        {"step just over the step offset", step(0.32f), false, 0.08f},
        {"high step", step(0.5f), false, 0.08f},
        {"trigger in the way", [this] { box("Zone", Vec3(4, 0.5f, 0), Vec3(4, 1, 10), true); }, true, 0.08f},
        // Resting on the slope a skin above it, its round bottom touching the
        // slope beside the axis.
        {"30 degree ramp", [this] { ramp(30); }, true,
         3 * std::tan(glm::radians(30.0f)) + 0.5f * (1 / std::cos(glm::radians(30.0f)) - 1) + 0.08f},
        {"60 degree ramp", [this] { ramp(60); }, false, 0.08f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world->destroy(*world->find("Walker"));
        if (SceneObject* old = world->find("Step")) world->destroy(*old);
        if (SceneObject* old = world->find("Zone")) world->destroy(*old);
        if (SceneObject* old = world->find("Ramp")) world->destroy(*old);
        steps(1);
        CharacterController& walker = makeController();
        c.build();
        steps(1);
        for (int i = 0; i < 100; ++i) {
            walker.Move(Vec3(0.05f, 0, 0));
            steps(1);
        }
        Vec3 p = walker.transform().position();
        if (c.passes) {
            EXPECT_NEAR(p.x, 5.0f, 0.05f);
        } else {
            EXPECT_LT(p.x, 1.8f);
        }
        EXPECT_NEAR(p.y, c.y, 0.03f);
        EXPECT_TRUE(walker.isGrounded());
    }
}

TEST_F(Controller, FallsOntoTheFloorAndIsGroundedOnlyThere) {
    cc.transform().setPosition(Vec3(0, 2, 0));
    int airborneFrames = 0;
    for (int i = 0; i < 60; ++i) {
        cc.Move(Vec3(0, -0.1f, 0));
        if (!cc.isGrounded()) ++airborneFrames;
        steps(1);
    }
    EXPECT_NEAR(at().y, cc.skinWidth, 0.01f);
    EXPECT_TRUE(cc.isGrounded());
    EXPECT_NEAR(airborneFrames, 19, 1);  // 1.92 to fall at 0.1 a frame
}

// Moves over the floor's open top skip the sweeps; where they end and whether
// they land must be what the sweeps give, including at the edges of that case.
TEST_F(Controller, MovesOverOpenFloorLandAndHoverAsTheSweepsWould) {
    struct Case {
        const char* name;
        Vec3 start;  // the walker's object
        Vec3 perFrame;
        int frames;
        Vec3 end;
        bool grounded;
        bool withNeighbour = false;  // a second walker standing at (2, 0.08, 0)
    };
    const Case cases[] = {
        {"resting, walking", Vec3(0, 0.08f, 0), Vec3(0.05f, 0, 0), 60, Vec3(3, 0.08f, 0), true},
        {"hovering out of the down sweep's reach", Vec3(0, 0.6f, 0), Vec3(0.05f, 0, 0), 20, Vec3(1, 0.6f, 0), false},
        {"just above, falling a little", Vec3(0, 0.12f, 0), Vec3(0.05f, -0.1f, 0), 1, Vec3(0.05f, 0.08f, 0), true},
        {"off the floor's edge", Vec3(19, 0.08f, 0), Vec3(0.1f, -0.1f, 0), 30, Vec3(22, -2.0f, 0), false},
        {"into another walker", Vec3(0, 0.08f, 0), Vec3(0.05f, 0, 0), 60, Vec3(2 - 1 - 0.08f, 0.08f, 0), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cc.transform().setPosition(c.start);
        SceneObject* neighbour = nullptr;
        if (c.withNeighbour) {
            neighbour = &object("Neighbour", Vec3(2, 0.08f, 0));
            neighbour->addComponent<CharacterController>().setCenter(Vec3(0, 1, 0));
        }
        steps(1);
        walk(c.perFrame, c.frames);
        EXPECT_NEAR(at().x, c.end.x, 0.03f);
        EXPECT_NEAR(at().y, c.end.y, c.grounded ? 0.01f : 0.3f);
        EXPECT_EQ(cc.isGrounded(), c.grounded);
        if (neighbour) neighbour->transform().setPosition(Vec3(100, 0, 0));
    }
}

TEST_F(Controller, ReshapingTakesEffectAtOnce) {
    steps(1);
    auto top = [&] {
        auto hit = physics().raycast(at() + Vec3(0, 5, 0), Vec3(0, -1, 0));
        return hit ? hit->point.y - at().y : -1.0f;
    };
    EXPECT_NEAR(top(), 2.0f, 1e-3f);
    // The crawl shape of the race opponents: a sphere sunk 5 cm into the floor.
    cc.setHeight(0.1f);
    cc.setRadius(0.4f);
    cc.setCenter(Vec3(0, 0.35f, 0));
    EXPECT_NEAR(top(), 0.75f, 1e-3f);
    cc.transform().setPosition(Vec3(0));
    cc.Move(Vec3(0.05f, 0, 0));
    EXPECT_GE(at().y, 0.05f);  // pushed out of the floor
    cc.setHeight(1.8f);
    cc.setRadius(0.2f);
    cc.setCenter(Vec3(0, 0.94f, 0));
    EXPECT_NEAR(top(), 1.84f, 1e-3f);
}

// A move hands the capsule's new bounds to Bullet's tree only when something
// next reads the tree: a query made right after a move, before any step,
// must find the capsule where it went and not where it was.
TEST_F(Controller, QueriesRightAfterAMoveFindTheCapsuleWhereItWent) {
    walk(Vec3(0.05f, 0, 0), 5);  // its bounds in the tree follow a walk
    auto isWalker = [this](const engine::Collider* c) { return c == &cc; };
    auto hits = [&](const std::optional<engine::RaycastHit>& h) { return h && isWalker(h->collider.get()); };
    auto finds = [&](const std::vector<engine::Collider*>& found) {
        return std::any_of(found.begin(), found.end(), isWalker);
    };
    auto anyHit = [&](const std::vector<engine::RaycastHit>& found) {
        return std::any_of(found.begin(), found.end(),
                           [&](const engine::RaycastHit& h) { return isWalker(h.collider.get()); });
    };
    // Each looks at the capsule's middle from three metres off, or overlaps it.
    const Vec3 ahead(0, 0, 1);
    const struct {
        const char* name;
        std::function<bool(const Vec3& middle)> finds;
    } queries[] = {
        {"raycast", [&](const Vec3& m) { return hits(physics().raycast(m - 3.0f * ahead, ahead)); }},
        {"raycastAll", [&](const Vec3& m) { return anyHit(physics().raycastAll(m - 3.0f * ahead, ahead)); }},
        {"sphereCast", [&](const Vec3& m) { return hits(physics().sphereCast(m - 3.0f * ahead, 0.1f, ahead)); }},
        {"sphereCastAll",
         [&](const Vec3& m) { return anyHit(physics().sphereCastAll(m - 3.0f * ahead, 0.1f, ahead)); }},
        {"overlapSphere", [&](const Vec3& m) { return finds(physics().overlapSphere(m, 0.1f)); }},
        {"overlapBox", [&](const Vec3& m) { return finds(physics().overlapBox(m, Vec3(0.1f))); }},
    };
    for (const auto& q : queries) {
        const Vec3 was = at() + cc.center();
        cc.Move(Vec3(3, 0, 0));  // far out of any bounds the tree held
        const Vec3 middle = at() + cc.center();
        ASSERT_NEAR(middle.x - was.x, 3.0f, 1e-3f) << q.name;
        EXPECT_TRUE(q.finds(middle)) << q.name;
        EXPECT_FALSE(q.finds(was)) << q.name;
    }
}

// Characters walking near one another: their moves are worked out against
// each other's capsules and the floor's top directly. A slab hidden just
// under the floor's top (out of every sweep's and ray's reach) leaves nothing
// for that shortcut, so the same scene with it is walked by Bullet's sweeps
// alone; every frame must end in the same place with the same flags.
class AroundOthers : public covert_test::PhysicsFixture {
protected:
    struct Other {
        Vec3 at;  // its object, at the capsule's bottom
        float radius = 0.4f;
        float height = 1.8f;
        Vec3 perFrame{0};  // moved through its own controller
    };
    struct Case {
        const char* name;
        Vec3 start;
        Vec3 perFrame;
        int frames;
        std::vector<Other> others;
        uint32_t touches;  // what the walker must meet at least once
        // What changes among the static colliders, and at which frame.
        enum class Change { None, WallRaisedBeside, CrateMovedInTheWay, TriggerInTheWayTurnedSolid };
        Change change = Change::None;
        int atFrame = 0;
    };
    struct Frame {
        Vec3 at;
        uint32_t flags;
    };

    std::vector<Frame> walk(const Case& c, bool hiddenSlab) {
        makeWorld();
        box("Floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
        if (hiddenSlab) box("Slab", Vec3(0, -0.15f, 0), Vec3(20, 0.1f, 20));
        auto make = [this](const char* name, const Vec3& at, float radius, float height) -> CharacterController& {
            auto& cc = object(name, at).addComponent<CharacterController>();
            cc.setRadius(radius);
            cc.setHeight(height);
            cc.setCenter(Vec3(0, height / 2, 0));
            return cc;
        };
        CharacterController& walker = make("Walker", c.start, 0.4f, 1.8f);
        std::vector<CharacterController*> others;
        for (const Other& o : c.others) others.push_back(&make("Other", o.at, o.radius, o.height));
        using Change = Case::Change;
        engine::BoxCollider* crate = nullptr;
        if (c.change == Change::CrateMovedInTheWay) crate = &box("Crate", Vec3(50, 0.5f, 0));
        if (c.change == Change::TriggerInTheWayTurnedSolid) crate = &box("Crate", Vec3(1.5f, 0.5f, 0), Vec3(1), true);
        steps(1);
        std::vector<Frame> frames;
        for (int i = 0; i < c.frames; ++i) {
            if (i == c.atFrame && c.change == Change::WallRaisedBeside)
                box("Wall", Vec3(1.2f, 1, 1.1f), Vec3(1, 2, 0.2f));
            if (i == c.atFrame && c.change == Change::CrateMovedInTheWay)
                crate->transform().setPosition(Vec3(1.5f, 0.5f, 0));
            if (i == c.atFrame && c.change == Change::TriggerInTheWayTurnedSolid) crate->setIsTrigger(false);
            uint32_t flags = walker.Move(c.perFrame);
            for (size_t k = 0; k < others.size(); ++k)
                if (c.others[k].perFrame != Vec3(0)) others[k]->Move(c.others[k].perFrame);
            frames.push_back({walker.transform().position(), flags});
            steps(1);
        }
        return frames;
    }
};

TEST_F(AroundOthers, MovesNearOtherCharactersEndWhereTheSweepsPutThem) {
    constexpr float y = 0.08f;  // resting a skin above the floor
    const Vec3 east(0.08f, 0, 0);
    auto heading = [](float degrees) {
        return Vec3(std::cos(glm::radians(degrees)), 0, std::sin(glm::radians(degrees))) * 0.08f;
    };
    const Case cases[] = {
        {"head on into one standing", Vec3(0, y, 0), east, 30, {{Vec3(2, y, 0)}}, engine::CollisionSides},
        {"nearing at 30 degrees", Vec3(0, y, 0), heading(30), 30, {{Vec3(1.8f, y, 1.2f)}}, engine::CollisionSides},
        {"nearing at 60 degrees", Vec3(0, y, 0), heading(60), 30, {{Vec3(0.9f, y, 1.8f)}}, engine::CollisionSides},
        {"nearing from behind and across",
         Vec3(0, y, 0),
         heading(-135),
         30,
         {{Vec3(-1.3f, y, -1.1f)}},
         engine::CollisionSides},
        {"brushing past", Vec3(0, y, 0), east, 40, {{Vec3(1.5f, y, 0.75f)}}, engine::CollisionSides},
        {"passing just out of touch", Vec3(0, y, 0), east, 40, {{Vec3(1.5f, y, 0.9f)}}, engine::CollisionBelow},
        {"into a thin one", Vec3(0, y, 0), east, 30, {{Vec3(1.5f, y, 0.3f), 0.15f, 1.8f}}, engine::CollisionSides},
        {"into a gap between two",
         Vec3(0, y, 0),
         east,
         40,
         {{Vec3(2, y, 0.6f)}, {Vec3(2, y, -0.6f)}},
         engine::CollisionSides},
        {"under one hanging over the head", Vec3(0, y, 0), east, 30, {{Vec3(1.2f, 1.95f, 0)}}, engine::CollisionAbove},
        {"over a low one", Vec3(0, y, 0), east, 30, {{Vec3(1.5f, y - 0.1f, 0), 0.3f, 0.6f}}, engine::CollisionSides},
        {"two walking into each other",
         Vec3(0, y, 0),
         east,
         30,
         {{Vec3(2.5f, y, 0.3f), 0.4f, 1.8f, -east}},
         engine::CollisionSides},
        {"off the floor's edge beside one",
         Vec3(8.8f, y, 0),
         east,
         30,
         {{Vec3(9.5f, y, 0.9f)}},
         engine::CollisionBelow},
        {"a wall raised beside one",
         Vec3(0, y, 0),
         east,
         30,
         {{Vec3(2, y, 0.2f)}},
         engine::CollisionSides,
         Case::Change::WallRaisedBeside,
         8},
        {"a crate moved into the way",
         Vec3(0, y, 0),
         east,
         20,
         {},
         engine::CollisionSides,
         Case::Change::CrateMovedInTheWay,
         4},
        {"a crate moved into the way beside one",
         Vec3(0, y, 0),
         east,
         20,
         {{Vec3(0.5f, y, 1.0f)}},
         engine::CollisionSides,
         Case::Change::CrateMovedInTheWay,
         4},
        {"a trigger in the way turned solid",
         Vec3(0, y, 0),
         east,
         20,
         {},
         engine::CollisionSides,
         Case::Change::TriggerInTheWayTurnedSolid,
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Frame> direct = walk(c, false);
        const std::vector<Frame> swept = walk(c, true);
        uint32_t met = 0;
        for (size_t i = 0; i < direct.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(i));
            // Bullet's sweeps stop within a millimetre of what they meet.
            EXPECT_NEAR(direct[i].at.x, swept[i].at.x, 2e-3f);
            EXPECT_NEAR(direct[i].at.y, swept[i].at.y, 2e-3f);
            EXPECT_NEAR(direct[i].at.z, swept[i].at.z, 2e-3f);
            EXPECT_EQ(direct[i].flags, swept[i].flags);
            met |= direct[i].flags;
        }
        EXPECT_EQ(met & c.touches, c.touches);
    }
}

}  // namespace
