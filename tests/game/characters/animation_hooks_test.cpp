/*
 * Runs the small per-frame scripts attached to characters: event sequences, animator input,
 * footsteps and music. The tests set axes or the shared static flags, advance the world by frames
 * and then read the animator, the audio sources or the log. The flags are process-wide, so the
 * tests rely on the fixture to restore them between runs. Most outcomes appear only after a frame
 * has passed, while the event handler is called directly.
 */
#include "game/characters/animmation_event_handler.h"
#include "game/characters/charachter_walking_sound_control.h"
#include "game/characters/music_control.h"
#include "game/characters/player_control.h"

#include "engine/components/animator.h"
#include "engine/components/audio_source.h"
#include "engine/scene/scene_object.h"
#include "game/missions/stealth/main_script.h"
#include "game/state/static_variables.h"
#include "tests/game/game_fixture.h"

namespace {

using engine::SceneObject;
using SV = game::StaticVariables;

class AnimationHooksTest : public covert_test::GameFixture {
protected:
    AnimationHooksTest() { makeWorld(); }
};

TEST_F(AnimationHooksTest, SequentialEventsRunOnceEachAndStartAgainWhenEnabled) {
    SceneObject& o = world->createObject("Cutscene");
    auto& handler = o.addComponent<game::AnimmationEventHandler>();
    std::vector<int> ran;
    handler.My_events.resize(3);
    // The index is captured by value so that each listener records its own number, while the
    // shared list is captured by reference.
    for (int i = 0; i < 3; ++i) handler.My_events[size_t(i)].addListener([&ran, i] { ran.push_back(i); });
    // Three events and four calls: the last call finds nothing to run and logs that instead of
    // starting over.
    for (int i = 0; i < 4; ++i) handler.Call_Animation_Event();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(loggedContaining("no event left to invoke"));
    // Calling by index runs event 1 again without touching the sequence, so Event_Counter stays at
    // 3. Indexes 3 and -1 lie outside the list and run nothing.
    handler.Call_Animation_Event_Index(1);
    handler.Call_Animation_Event_Index(3);
    handler.Call_Animation_Event_Index(-1);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 1}));
    EXPECT_EQ(handler.Event_Counter, 3);
    // Disabling and enabling rewinds the sequence, so the next call runs event 0.
    handler.setEnabled(false);
    handler.setEnabled(true);
    handler.Call_Animation_Event();
    EXPECT_EQ(ran.back(), 0);
}

TEST_F(AnimationHooksTest, PlayerControlLimitsEachAxisPerFrame) {
    SceneObject& o = world->createObject("Rider");
    auto& animator = o.addComponent<engine::Animator>();
    o.addComponent<game::PlayerControl>();
    struct Case {
        float h, v;
        std::vector<float> speeds, directions;  // over the first three frames
    };
    // The numbers fit each axis moving 0.1 per frame towards its input, with a speed of h * h + v
    // * v. For -1 and 1 the second frame has 0.2 on both axes, so 0.04 + 0.04 = 0.08.
    const Case cases[] = {
        {0, 1, {0.01f, 0.04f, 0.09f}, {0, 0, 0}},
        {1, 0, {0, 0, 0}, {0.1f, 0.2f, 0.3f}},  // sideways only: no speed
        {-1, 1, {0.02f, 0.08f, 0.18f}, {-0.1f, -0.2f, -0.3f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.h);
        o.setActive(false);
        o.setActive(true);
        frames(1);  // start: everything back to 0
        world->input().setAxis("Horizontal", 0);
        world->input().setAxis("Vertical", 0);
        auto* control = o.getComponent<game::PlayerControl>();
        // The same rider serves all cases, so the remembered axis values are cleared too;
        // otherwise the per-frame limit would continue from where the previous case stopped.
        control->lastH = control->lastV = 0;
        world->input().setAxis("Horizontal", c.h);
        world->input().setAxis("Vertical", c.v);
        for (size_t i = 0; i < 3; ++i) {
            frames(1);
            EXPECT_NEAR(animator.GetFloat("Speed"), c.speeds[i], 1e-5f);
            EXPECT_NEAR(animator.GetFloat("Direction"), c.directions[i], 1e-5f);
        }
    }
}

TEST_F(AnimationHooksTest, PlayerControlWithoutAnAnimatorSaysSo) {
    world->createObject("Statue").addComponent<game::PlayerControl>();
    frames(2);
    // The message ends with the object's name, which tells a maintainer which character lacks the
    // component.
    EXPECT_TRUE(logged("No animator found:Statue"));
}

TEST_F(AnimationHooksTest, FootstepsSoundOnlyWhileWalking) {
    SceneObject& o = world->createObject("Feet");
    auto& steps = o.addComponent<engine::AudioSource>();
    o.addComponent<game::CharachterWalkingSoundControl>();
    // The first frame runs before walking is set, so the sound has to start muted.
    frames(1);
    EXPECT_TRUE(steps.mute);
    SV::walking = true;
    frames(1);
    EXPECT_FALSE(steps.mute);
    SV::walking = false;
    frames(1);
    EXPECT_TRUE(steps.mute);
}

TEST_F(AnimationHooksTest, MusicFollowsItsAnchorAndIsSilentWhilePlayIsSuspended) {
    SceneObject& controller = world->createObject("MainScript");
    auto& main = controller.addComponent<game::MainScript>();
    // The component is disabled so that its own updates stay out of the test; the music script
    // still reads the objective screen through it.
    main.setEnabled(false);  // only its HUD references are wanted here
    SceneObject& screen = world->createObject("ObjectiveScreen");
    main.CanvasObject.ObjectiveScreen = &screen;
    SceneObject& anchor = world->createObject("Ears");
    anchor.transform().setPosition({3, 2, 1});
    SceneObject& o = world->createObject("Music");
    auto& music = o.addComponent<engine::AudioSource>();
    o.addComponent<game::MusicControl>().RelativeTransform = &anchor;
    struct Case {
        bool animation, paused, objective, muted;
    };
    // Each flag is raised alone after a case with none, which shows that any one of the three is
    // enough to mute.
    const Case cases[] = {{false, false, false, false},
                          {true, false, false, true},
                          {false, true, false, true},
                          {false, false, true, true}};
    for (const Case& c : cases) {
        SV::IsAnimationOn = c.animation;
        SV::Paused = c.paused;
        screen.setActive(c.objective);
        frames(1);
        EXPECT_EQ(music.mute, c.muted) << c.animation << c.paused << c.objective;
    }
    // The anchor stands at (3, 2, 1), and nothing here moves the music object itself, so equal
    // positions mean that the script copied them.
    EXPECT_EQ(o.transform().position(), anchor.transform().position());
}

}  // namespace
