// The shipped "GamePlay" scene: what the levels' detectors look at.
#include <algorithm>
#include <memory>
#include <string>

#include "engine/io/assets.h"
#include "engine/physics/collider.h"
#include "engine/scene/scene_object.h"
#include "game/state/static_variables.h"
#include "tests/game/game_fixture.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

class GamePlaySceneTest : public covert_test::GameFixture {
protected:
    GamePlaySceneTest() : assets(engine::Assets::defaultRoot()) { makeWorld(&assets); }
    engine::Assets assets;
};

TEST_F(GamePlaySceneTest, EveryDetectionVolumeLiesInsideTheRoomItGuards) {
    // Level n's room is its floor inside the outer walls that stand on its
    // edge (a quarter of a metre in), from the floor up to its tallest wall.
    const char* const kTags[] = {"DetectedInCam", "DetectedInLaserBeam", "MetalDetector"};
    int volumes = 0;
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE(level);
        game::StaticVariables::levelId = level;
        world->loadScene("GamePlay");
        ASSERT_TRUE(world->applyPendingLoad());
        frames(1);
        const std::string env = "/Environment/Level" + std::to_string(level);
        SceneObject* floor = world->find(env + "/Floor");
        ASSERT_NE(floor, nullptr) << env;
        const engine::Bounds ground = floor->getComponent<engine::Collider>()->bounds();
        float top = 0;
        for (const auto& child : world->find(env)->children())
            if (child->name().rfind("Wall", 0) == 0)
                if (auto* c = child->getComponent<engine::Collider>()) top = std::max(top, c->bounds().max.y);
        const Vec3 lo(ground.min.x + 0.25f, 0, ground.min.z + 0.25f),
            hi(ground.max.x - 0.25f, top + 0.02f, ground.max.z - 0.25f);
        for (const char* tag : kTags)
            for (SceneObject* o : world->findAllWithTag(tag)) {
                if (!o->activeInHierarchy()) continue;
                auto* c = o->getComponent<engine::Collider>();
                ASSERT_NE(c, nullptr) << o->path();
                EXPECT_TRUE(c->isTrigger()) << o->path();
                engine::Bounds b = c->bounds();
                for (int axis = 0; axis < 3; ++axis) {
                    EXPECT_GE(b.min[axis], lo[axis]) << o->path() << " axis " << axis;
                    EXPECT_LE(b.max[axis], hi[axis]) << o->path() << " axis " << axis;
                }
                ++volumes;
            }
    }
    EXPECT_GT(volumes, 0);
}

}  // namespace
