/*
 * Checks that damage adds up to a single death: the hit that empties the hit points fires onDie
 * and resets the first child's tag, and a later hit does not fire it again.
 */
#include "game/kit/npc_damage.h"

#include "tests/game/game_fixture.h"

namespace {

class NpcDamageTest : public covert_test::GameFixture {
protected:
    NpcDamageTest() { makeWorld(); }
};

TEST_F(NpcDamageTest, DiesOnceAtZeroAndUntagsItsFirstChild) {
    engine::SceneObject& guard = world->createObject("Guard");
    // Created before the model, which makes it the first child. Swapping the two lines would break
    // the tag checks.
    engine::SceneObject& marker = world->createObject("Marker", &guard);
    engine::SceneObject& model = world->createObject("Model", &guard);
    marker.setTag("Target");
    model.setTag("Enemy");
    auto& damage = guard.addComponent<game::NpcDamage>();
    int deaths = 0;
    damage.onDie.addListener([&] { ++deaths; });

    damage.ApplyDamage(60);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(marker.tag(), "Target");
    // The first 60 left 40 of 100 points, so this hit overshoots and hitPoints must stop at 0.
    damage.ApplyDamage(60);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(damage.hitPoints, 0);
    EXPECT_EQ(marker.tag(), "Untagged");
    EXPECT_EQ(model.tag(), "Enemy") << "only the first child";
    damage.ApplyDamage(60);
    EXPECT_EQ(deaths, 1) << "a corpse does not die again";
}

}  // namespace
