/*
 * Checks where two follow cameras end up relative to a target after a frame. The fixture places
 * one target and one camera, and each test adds a follower and picks a level through the shared
 * levelId. That level decides which target is used, whether the camera snaps and how close it
 * stays, so it is set before the follower's first frame.
 */
#include "game/characters/smooth_follow.h"
#include "game/characters/smooth_follow1.h"

#include "engine/scene/scene_object.h"
#include "game/state/static_variables.h"
#include "tests/game/game_fixture.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using SV = game::StaticVariables;

class FollowCameraTest : public covert_test::GameFixture {
protected:
    FollowCameraTest() {
        makeWorld();
        target = &world->createObject("Runner");
        target->transform().setPosition({0, 1, 0});
        camera = &world->createObject("Camera");
        camera->transform().setPosition({0, 3, -4});
    }
    SceneObject* target = nullptr;
    SceneObject* camera = nullptr;
};

TEST_F(FollowCameraTest, WithoutDampingTheHeadingAndHeightStay) {
    SV::levelId = 1;
    auto& follow = camera->addComponent<game::SmoothFollow>();
    // The list is indexed by level, with level 1 using the first entry.
    follow.targets = {target};
    target->transform().setEulerAngles({0, 90, 0});
    frames(1);
    EXPECT_EQ(follow.target.get(), target);
    // Heading 0 kept: 10 behind along -z, height 3 kept; looking at the target.
    EXPECT_NEAR(glm::length(camera->transform().position() - Vec3(0, 3, -10)), 0, 1e-4f);
    // With the heading still 0 the camera stays 10 behind along z, so 4 - 10 = -6. It takes over x
    // = 4 and ignores the target's new height, staying at 3.
    target->transform().setPosition({4, 2, 4});
    frames(1);
    EXPECT_NEAR(glm::length(camera->transform().position() - Vec3(4, 3, -6)), 0, 1e-4f);
    Vec3 look = camera->transform().forward();
    EXPECT_GT(glm::dot(look, glm::normalize(target->transform().position() - camera->transform().position())), 0.999f);
}

TEST_F(FollowCameraTest, LevelThreeSnapsBehindTheTargetAtFiftyFramesASecond) {
    struct Case {
        int level;
        float dt;
        bool snaps;
    };
    // Only level 3 combined with a 0.02 s frame snaps; the other two cases change one of these
    // conditions each.
    const Case cases[] = {{3, 0.02f, true}, {3, 1.0f / 60, false}, {2, 0.02f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        SV::levelId = c.level;
        // The camera is shared by all cases, so its pose is reset. The quaternion takes w first,
        // making this the identity.
        camera->transform().setPositionAndRotation({0, 3, -4}, engine::Quat(1, 0, 0, 0));
        target->transform().setEulerAngles({0, 90, 0});
        auto& follow = camera->addComponent<game::SmoothFollow>();
        follow.targets = {target, target, target};
        follow.rotationDamping = 1;
        follow.heightDamping = 1;
        frames(1, c.dt);
        // A heading of 90 degrees faces +x, so 10 behind the target is x = -10. The height is the
        // target's 1 plus 5.
        bool snapped = glm::length(camera->transform().position() - Vec3(-10, 6, 0)) < 1e-3f;
        EXPECT_EQ(snapped, c.snaps);
        // The old follower is removed and a frame passes before the next is added, so that two
        // never steer the camera together.
        world->destroy(follow);
        frames(1);
    }
}

TEST_F(FollowCameraTest, ALevelWithoutATargetIsReported) {
    SV::levelId = 4;
    // Level 4 needs a fourth entry, but the list has one.
    camera->addComponent<game::SmoothFollow>().targets = {target};
    frames(2);
    EXPECT_TRUE(loggedContaining("SmoothFollow.targets has no entry for level 4"));
}

TEST_F(FollowCameraTest, TheSingleTargetFollowerMovesInCloseInLevelFive) {
    // Level 6 is the control: it keeps distance 10 and height 5, while level 5 brings both down to
    // 1.
    for (int level : {5, 6}) {
        SV::levelId = level;
        auto& follow = camera->addComponent<game::SmoothFollow1>();
        follow.target = target;
        frames(1);
        EXPECT_EQ(follow.distance, level == 5 ? 1 : 10);
        EXPECT_EQ(follow.height, level == 5 ? 1 : 5);
        world->destroy(follow);
        frames(1);
    }
}

}  // namespace
