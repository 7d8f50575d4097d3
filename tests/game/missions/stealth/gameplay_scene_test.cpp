// The shipped "GamePlay" scene: what the levels' detectors look at.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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

// How far a volume may overlap a wall: a beam's ends may touch the walls
// it spans, but a volume that reaches into a wall reaches the player on its
// other side.
constexpr float kTouch = 0.05f;

bool overlaps(const engine::Bounds& a, const engine::Bounds& b) {
    for (int axis = 0; axis < 3; ++axis)
        if (std::min(a.max[axis], b.max[axis]) - std::max(a.min[axis], b.min[axis]) <= kTouch) return false;
    return true;
}

TEST_F(GamePlaySceneTest, EveryDetectionVolumeLiesOverItsLevelsFloorAndInNoWall) {
    const char* const kTags[] = {"DetectedInCam", "DetectedInLaserBeam", "MetalDetector"};
    int volumes = 0;
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE(level);
        game::StaticVariables::levelId = level;
        world->loadScene("GamePlay");
        ASSERT_TRUE(world->applyPendingLoad());
        frames(1);
        SceneObject* env = world->find("/Environment/Level" + std::to_string(level));
        ASSERT_NE(env, nullptr);
        SceneObject* floor = env->findChild("Floor");
        ASSERT_NE(floor, nullptr);
        ASSERT_NE(floor->getComponent<engine::Collider>(), nullptr);
        const engine::Bounds ground = floor->getComponent<engine::Collider>()->bounds();
        std::vector<std::pair<SceneObject*, engine::Bounds>> walls;
        float top = 0;
        for (const auto& child : env->children()) {
            auto* c = child->getComponent<engine::Collider>();
            if (child->name().rfind("Wall", 0) != 0 || !c || c->isTrigger()) continue;
            walls.emplace_back(child.get(), c->bounds());
            top = std::max(top, c->bounds().max.y);
        }
        ASSERT_FALSE(walls.empty());
        for (const char* tag : kTags)
            for (SceneObject* o : world->findAllWithTag(tag)) {
                if (!o->activeInHierarchy()) continue;
                auto* c = o->getComponent<engine::Collider>();
                ASSERT_NE(c, nullptr) << o->path();
                EXPECT_TRUE(c->isTrigger()) << o->path();
                const engine::Bounds b = c->bounds();
                for (int axis : {0, 2}) {
                    EXPECT_GE(b.min[axis], ground.min[axis]) << o->path() << " axis " << axis;
                    EXPECT_LE(b.max[axis], ground.max[axis]) << o->path() << " axis " << axis;
                }
                EXPECT_GE(b.min.y, ground.max.y - kTouch) << o->path();
                EXPECT_LE(b.max.y, top + kTouch) << o->path();
                for (const auto& [wall, w] : walls)
                    EXPECT_FALSE(overlaps(b, w)) << o->path() << " reaches into " << wall->path();
                ++volumes;
            }
    }
    EXPECT_GT(volumes, 0);
}

}  // namespace
