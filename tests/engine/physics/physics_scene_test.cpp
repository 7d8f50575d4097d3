/*
 * Loads one scene document holding the physics components and checks that their fields arrive.
 * Loading builds detached objects and hands them to the world, and a single step then puts the
 * colliders in place and moves the one body that has a velocity. Some fields are read back
 * directly, while those that shape a collider are checked by casting rays at where the surface has
 * to be.
 */
#include <nlohmann/json.hpp>

#include "engine/io/scene_loader.h"
#include "engine/physics/mesh_collider.h"
#include "physics_fixture.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using json = nlohmann::json;

class PhysicsScene : public covert_test::PhysicsFixture {
protected:
    // Built roots belong to the local vector until attach() takes them over. A failed build
    // reports its first error and attaches nothing.
    void load(const json& doc) {
        engine::SceneLoader loader(*world, types, nullptr);
        std::vector<std::unique_ptr<SceneObject>> roots;
        std::vector<std::string> errors;
        ASSERT_TRUE(loader.build(doc, "test.json", roots, errors)) << (errors.empty() ? "" : errors.front());
        for (auto& r : roots) world->attach(std::move(r));
    }
};

TEST_F(PhysicsScene, EveryTypeLoadsFromItsSceneFields) {
    load(json::parse(R"({"objects": [
      {"name": "Ground", "components": [{"type": "MeshCollider", "fields": {"mesh": "Plane"}}]},
      {"name": "Zone", "position": [0, 1, 4], "components": [
        {"type": "BoxCollider", "fields": {"isTrigger": true, "center": [0, 0.5, 0], "size": [2, 3, 2]}}]},
      {"name": "Pipe", "position": [8, 1, 0], "components": [
        {"type": "CapsuleCollider", "fields": {"radius": 0.25, "height": 4, "direction": 2}}]},
      {"name": "Off", "components": [{"type": "SphereCollider", "enabled": false, "fields": {"radius": 2}}]},
      {"name": "Crate", "position": [-6, 5, 0], "components": [
        {"type": "SphereCollider", "fields": {"radius": 0.5, "center": [0, 0.5, 0]}},
        {"type": "Rigidbody", "fields": {"isKinematic": false, "useGravity": false, "mass": 3, "drag": 0,
                                         "velocity": [0, 0, 1]}}]},
      {"name": "Walker", "position": [0, 0.08, 0], "components": [
        {"type": "CharacterController", "fields": {"height": 1.8, "radius": 0.2, "center": [0, 0.94, 0],
                                                   "stepOffset": 0.4, "slopeLimit": 30, "skinWidth": 0.05,
                                                   "minMoveDistance": 0}}]}
    ]})"));
    // Exactly one step: the crate's expected place below, 1 unit a second for 0.02 s, depends on
    // it.
    steps(1);
    auto* cc = world->find("Walker")->getComponent<engine::CharacterController>();
    EXPECT_FLOAT_EQ(cc->height(), 1.8f);
    EXPECT_FLOAT_EQ(cc->radius(), 0.2f);
    EXPECT_FLOAT_EQ(cc->stepOffset, 0.4f);
    EXPECT_FLOAT_EQ(cc->slopeLimit, 30);
    EXPECT_FLOAT_EQ(cc->skinWidth, 0.05f);
    EXPECT_FLOAT_EQ(cc->minMoveDistance, 0);
    auto* rb = world->find("Crate")->getComponent<engine::Rigidbody>();
    EXPECT_FLOAT_EQ(rb->mass, 3);
    EXPECT_NEAR(world->find("Crate")->transform().position().z, 0.02f, 1e-5f);  // moved by its velocity only
    // Looked up by the base type, which finds the sphere. The component exists but stays out of
    // the physics world because the scene disables it.
    EXPECT_FALSE(world->find("Off")->getComponent<engine::Collider>()->inWorld());

    // Each shape where its fields put it, seen by rays.
    struct Probe {
        Vec3 from, direction;
        const char* hit;
        float distance;
    };
    // Rays also hit triggers by default, which is how the zone is found. The pipe's distance
    // proves its direction: lying along z it ends at -2, while upright it would be met at 4.75.
    // The walker's top is at 0.08 + 0.94 + 0.9 = 1.92. The disabled sphere at the same spot would
    // reach up to 2 and be hit first. The crate's sphere sits 0.5 above its object, and its centre
    // has moved to z = 0.02.
    const Probe probes[] = {
        {Vec3(3, 5, -3), Vec3(0, -1, 0), "Ground", 5},
        {Vec3(0, 10, 4), Vec3(0, -1, 0), "Zone", 10 - 3.0f},  // top at 1 + 0.5 + 1.5
        {Vec3(8, 1, -5), Vec3(0, 0, 1), "Pipe", 5 - 2.0f},    // 4 long along z
        {Vec3(0, 5, 0), Vec3(0, -1, 0), "Walker", 5 - (0.08f + 1.84f)},
        {Vec3(-6, 5.5f, -5), Vec3(0, 0, 1), "Crate", 5.02f - 0.5f},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.hit);
        auto hit = physics().raycast(p.from, p.direction);
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->object()->name(), p.hit);
        EXPECT_NEAR(hit->distance, p.distance, 1e-3f);
    }
}

}  // namespace
