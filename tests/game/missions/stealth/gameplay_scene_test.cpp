// The shipped "GamePlay" scene: what the levels' detectors look at.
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
    // A level's room is its floor less a quarter metre at the edges, where
    // its outer walls stand, from the floor's top up to a 3 m wall's top.
    const char* const kTags[] = {"DetectedInCam", "DetectedInLaserBeam", "MetalDetector"};
    int volumes = 0;
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE(level);
        game::StaticVariables::levelId = level;
        world->loadScene("GamePlay");
        ASSERT_TRUE(world->applyPendingLoad());
        frames(1);
        SceneObject* floor = world->find("/Environment/Level" + std::to_string(level) + "/Floor");
        ASSERT_NE(floor, nullptr);
        const engine::Bounds room = floor->getComponent<engine::Collider>()->bounds();
        const Vec3 lo(room.min.x + 0.25f, room.max.y, room.min.z + 0.25f);
        const Vec3 hi(room.max.x - 0.25f, room.max.y + 3.02f, room.max.z - 0.25f);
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
