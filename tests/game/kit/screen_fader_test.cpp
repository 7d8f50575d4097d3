/*
 * Checks that a fader moves its alpha, and the image's with it, by scaled game time.
 */
#include "game/kit/screen_fader.h"

#include "engine/ui/image.h"
#include "tests/game/game_fixture.h"

namespace {

class ScreenFaderTest : public covert_test::GameFixture {
protected:
    ScreenFaderTest() { makeWorld(); }
};

TEST_F(ScreenFaderTest, FadesToBlackAndBackInGameTime) {
    engine::SceneObject& o = world->createObject("Fade");
    auto& picture = o.addComponent<engine::Image>();
    picture.color = {0, 0, 0, 0};
    auto& fader = o.addComponent<game::ScreenFader>();
    fader.fadeTime = 0.5f;
    fader.image = &picture;

    fader.Fade(1);
    // 15 frames are 0.25 seconds, half of the fade time.
    frames(15);
    EXPECT_NEAR(fader.alpha, 0.5f, 1e-3);
    EXPECT_NEAR(picture.color.a, 0.5f, 1e-3);
    // 35 frames in all would pass the end, so alpha must stop at exactly 1 and direction return to
    // 0.
    frames(20);
    EXPECT_EQ(fader.alpha, 1.0f);
    EXPECT_EQ(fader.direction, 0);

    world->time().setTimeScale(0);
    fader.Fade(-1);
    frames(30);
    EXPECT_EQ(fader.alpha, 1.0f) << "a frozen game does not fade";
    world->time().setTimeScale(1);
    // One frame more than the 30 needed, which leaves room for rounding.
    frames(31);
    EXPECT_EQ(fader.alpha, 0.0f);
    EXPECT_EQ(picture.color.a, 0.0f);
}

}  // namespace
