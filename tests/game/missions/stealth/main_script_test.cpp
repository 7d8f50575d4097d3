/*
 * Runs the level controller through set-up, the start of play and the fail sequence, in a small
 * world made by build(). The level id goes into the shared statics first, then the scene objects
 * and level records are wired, and one frame lets set-up run before a test looks at anything. From
 * there the tests press the controller's buttons or change its inputs, and read the results from
 * the statics, the fader and the active state of the panels. Delays are checked by running frames
 * at 60 to the second.
 */
#include "game/missions/stealth/main_script.h"

#include "game/kit/screen_fader.h"
#include "game/state/static_variables.h"
#include "game/state/weapon_stats.h"
#include "tests/game/game_fixture.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using SV = game::StaticVariables;

// A controller with two level records and just the objects set-up touches.
class MainScriptTest : public covert_test::GameFixture {
protected:
    MainScriptTest() { makeWorld(); }

    // Builds the controller for a level id counted from 1, while gameMenu is indexed from 0. The
    // id has to be in the statics before the controller is attached, because set-up picks the
    // level by it.
    game::MainScript& build(int levelId) {
        SV::levelId = levelId;
        root = &world->createObject("FPSPlayerMain");
        // The root stands off the origin with the body under it, so a set-up that mistook local
        // for world coordinates would put the body in the wrong place.
        root->transform().setPosition({5, 0, 0});
        body = &world->createObject("FPSPlayer", root);
        screen = &world->createObject("ObjectiveScreen");
        panel = &world->createObject("TimePanel");
        auto o = world->createDetached("MainScript");
        auto& m = o->addComponent<game::MainScript>();
        m.FPSPlayerMain = root;
        m.FPSPlayer = body;
        m.fade = &world->createObject("Fade").addComponent<game::ScreenFader>();
        m.CanvasObject.ObjectiveScreen = screen;
        m.CanvasObject.TimePanel = panel;
        m.gameMenu.resize(2);
        for (int i = 0; i < 2; ++i) {
            game::GameMenu& level = m.gameMenu[size_t(i)];
            // 100 seconds, far more than these tests run, so the clock runs out just where a test
            // shortens it.
            level.LevelTime = 100;
            SceneObject& start = world->createObject("Start");
            // Level 1 starts at x = 10 and level 2 at x = 20, so the position tells which record
            // was used.
            start.transform().setPosition({10.0f * float(i + 1), 0, 3});
            start.transform().setEulerAngles({0, 90, 0});
            level.PlayerPosition = &start;
            level.LevelObj = &world->createObject("LevelObj");
            level.EnemiesObj = &world->createObject("EnemiesObj", level.LevelObj.get());
            // The squad holds a member of its own: counting direct children gives 2, squad and
            // sentry, while a count through the whole tree would give 3.
            SceneObject& squad = world->createObject("Squad", level.EnemiesObj.get());
            world->createObject("SquadMember", &squad);
            world->createObject("Sentry", level.EnemiesObj.get());
        }
        world->attach(std::move(o));
        frames(1);
        return m;
    }

    SceneObject* root = nullptr;
    SceneObject* body = nullptr;
    SceneObject* screen = nullptr;
    SceneObject* panel = nullptr;
};

TEST_F(MainScriptTest, SetUpPlacesThePlayerAndCountsTheGuardsOfTheLevel) {
    struct Case {
        int levelId;
        int weaponSlot;
    };
    for (Case c : {Case{1, 1}, Case{2, 2}}) {
        game::resetGameStatics();
        makeWorld();
        game::MainScript& m = build(c.levelId);
        const game::GameMenu& level = m.gameMenu[size_t(c.levelId - 1)];
        EXPECT_EQ(game::WeaponStats::WeaponId, c.weaponSlot) << "level " << c.levelId;
        // The body stands on the start point although its root is moved and
        // turned.
        Vec3 at = body->transform().position();
        Vec3 want = level.PlayerPosition->transform().position();
        EXPECT_NEAR(at.x, want.x, 1e-4);
        EXPECT_NEAR(at.z, want.z, 1e-4);
        EXPECT_NEAR(root->transform().eulerAngles().y, 90, 1e-3);
        EXPECT_EQ(SV::TotalTarget, 2) << "direct children only";
        EXPECT_TRUE(level.LevelObj->activeSelf());
        // 2 - levelId is the index of the other record: 1 for level 1, 0 for level 2.
        EXPECT_FALSE(m.gameMenu[size_t(2 - c.levelId)].LevelObj->activeSelf()) << "the other level is off";
        EXPECT_TRUE(screen->activeSelf());
        EXPECT_FALSE(panel->activeSelf());
        EXPECT_TRUE(SV::IsAnimationOn);
    }
}

TEST_F(MainScriptTest, ObjectivePlayFadesOnlyTheFirstTime) {
    game::MainScript& m = build(1);
    m.ObjectivePlayButton();
    EXPECT_EQ(m.fade->direction, 1);
    // 59 frames fall just short of a second and two more pass it, so control must arrive with the
    // one-second mark and not with the button press.
    frames(59);
    EXPECT_FALSE(SV::CanControl);
    frames(2);
    EXPECT_TRUE(SV::CanControl);
    EXPECT_FALSE(SV::IsAnimationOn);
    frames(60);
    EXPECT_EQ(m.fade->alpha, 0.0f);

    // Puts the screen back as if it were opened again during play. The second press has to hand
    // control back at once, without a frame in between.
    m.Controls(false);
    screen->setActive(true);
    m.ObjectivePlayButton();
    EXPECT_FALSE(screen->activeSelf());
    EXPECT_TRUE(SV::CanControl) << "at once";
    EXPECT_EQ(m.fade->direction, 0) << "no fade";
}

TEST_F(MainScriptTest, AFailureRaisedInTheFrameTheTimeOrHealthRunsOutStillEnds) {
    // LevelFailed comes from a trigger or a civilian's death; the time or
    // health check of the same frame must still start the one fail sequence.
    struct Case {
        bool timeRunsOut;
        float health;
    };
    // The first row runs out the clock with health at 100, the second lowers health with the clock
    // untouched, the third does both in one frame.
    const Case cases[] = {{true, 100}, {false, 1}, {true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeRunsOut ? "time" : "health");
        game::resetGameStatics();
        game::MainScript& m = build(1);
        m.ObjectivePlayButton();
        frames(61);
        ASSERT_TRUE(panel->activeInHierarchy());
        // Less than one frame of about 0.017 s, so the time is up in the next frame.
        if (c.timeRunsOut) m.gameMenu[0].LevelTime = 0.001f;
        SV::PlayerHealth = c.health;
        // Called before the frame runs, so the failure is already raised when the controller makes
        // its own checks.
        m.CivilianKilled();
        frames(1);
        EXPECT_TRUE(SV::Paused) << "the fail sequence started";
        // About 246 frames, enough for the delayed end of the sequence to switch the controls off.
        frames(int(4.1f * 60));
        EXPECT_FALSE(panel->activeSelf()) << "controls off at the fail screen";
        EXPECT_FALSE(SV::CanControl);
        // The rows share one world, so the old controller has to be gone before build() adds the
        // next.
        world->destroy(m.object());
        frames(1);
    }
}

}  // namespace
