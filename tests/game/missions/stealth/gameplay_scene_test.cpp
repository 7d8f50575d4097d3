// The shipped "GamePlay" scene: what the levels' detectors look at.
#include <memory>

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
    // Level n's room spans x = 100 (n - 1) ± 14.75 and z = ± 14.75 inside
    // its walls, from the floor up to the walls' top at 3.
    const char* const kTags[] = {"DetectedInCam", "DetectedInLaserBeam", "MetalDetector"};
    int volumes = 0;
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE(level);
        game::StaticVariables::levelId = level;
        world->loadScene("GamePlay");
        ASSERT_TRUE(world->applyPendingLoad());
        frames(1);
        const float x = 100.0f * float(level - 1);
        const Vec3 lo(x - 14.75f, 0, -14.75f), hi(x + 14.75f, 3.02f, 14.75f);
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
