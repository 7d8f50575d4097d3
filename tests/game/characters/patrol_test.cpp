/*
 * Sends walkers along waypoint routes and checks their index, animation state and log lines. The
 * walker helper builds a complete character and its route, and the tests then adjust its public
 * fields and advance frames. Results depend on the number of frames, because arrival, the stop,
 * the end pose and the wrap to the start can fall in different frames. The shared win flags and
 * distances are set before a walker runs, since its end pose and reports depend on them.
 */
#include "game/characters/character_movement.h"
#include "game/characters/character_movement_prone.h"
#include "game/characters/character_movement_with_pause.h"

#include "engine/components/animation.h"
#include "engine/components/animator.h"
#include "engine/physics/character_controller.h"
#include "engine/scene/scene_object.h"
#include "game/state/static_variables.h"
#include "tests/game/game_fixture.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using SV = game::StaticVariables;

// The states the movement scripts switch between; each walker's animator gets all of them, so one
// helper serves every movement type.
const char* const kStates[] = {"HumanoidWalk", "HumanoidRun",  "SneakWalk",    "Fall",
                               "Cheer",        "HumanoidIdle", "ProneForward", "ProneToStand"};

class PatrolTest : public covert_test::GameFixture {
protected:
    PatrolTest() { makeWorld(); }

    // A walker at `at` with a route through `points`.
    template <class T>
    T& walker(const Vec3& at, std::initializer_list<Vec3> points) {
        // Builds the character first and its waypoints afterwards, but before any frame runs, so a
        // script's first update already finds the whole route.
        SceneObject& o = world->createObject("Walker");
        o.transform().setPosition(at);
        o.addComponent<engine::CharacterController>();
        auto& animator = o.addComponent<engine::Animator>();
        for (const char* s : kStates) animator.states.push_back({s, 1, true, {}});
        auto& clips = o.addComponent<engine::Animation>();
        // Only the pausing walker's test looks at these clips. They loop, so playingClip does not
        // fall empty merely because a clip has ended.
        for (const char* c : {"Walk", "Idle_Combat_Neck0", "Idle_Combat_Shoulders"}) {
            engine::AnimationClip clip;
            clip.name = c;
            clip.wrapMode = engine::AnimationWrapMode::Loop;
            clips.clips.push_back(clip);
        }
        T& patrol = o.addComponent<T>();
        for (const Vec3& p : points) {
            SceneObject& wp = world->createObject("WP");
            wp.transform().setPosition(p);
            patrol.waypoint.push_back(&wp);
        }
        // Remembers the latest walker only. Tests that build several destroy the current one
        // first, because the next call replaces this pointer.
        walkerObject = &o;
        return patrol;
    }
    // Valid only after walker has been called, since it dereferences the remembered object without
    // a check.
    std::string state() const { return walkerObject->getComponent<engine::Animator>()->currentState; }

    SceneObject* walkerObject = nullptr;
};

TEST_F(PatrolTest, AStopWithoutPauseLastsOneFrameAndTheArrivalIgnoresHeight) {
    // The second waypoint sits 2 units above the walker's level: reached
    // all the same, since only the ground distance counts.
    auto& m = walker<game::CharacterMovement>({0, 0, 0}, {{0, 0, 0}, {0, 2, 1}, {5, 0, 1}});
    m.loop = false;
    // The walker starts on waypoint 0, so its first frame already counts as an arrival: it shows
    // the stop and moves the index on.
    frames(1);
    EXPECT_EQ(state(), "Fall");  // the stop at waypoint 0
    EXPECT_EQ(m.currentWaypoint, 1);
    frames(1);
    EXPECT_EQ(state(), "HumanoidRun");
    frames(60);
    EXPECT_GE(m.currentWaypoint, 2);
    // The walker passes under the raised waypoint without being lifted towards it.
    EXPECT_NEAR(walkerObject->transform().position().y, 0, 0.1f);
}

TEST_F(PatrolTest, TheDistanceToTheLastWaypointCountsHeightAndGoesToDaOrDb) {
    struct Case {
        bool opponentA;
        float* written;
        float* untouched;
    };
    const Case cases[] = {{true, &SV::Da, &SV::Db}, {false, &SV::Db, &SV::Da}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opponentA ? "A" : "B");
        // A distance cannot be negative, so -1 marks a value that was not written.
        SV::Da = SV::Db = -1;
        // The last waypoint is 4 up and 3 along, so the distance with height is 5; the ground
        // distance alone would be 3. The walker heads for the first waypoint meanwhile, and the
        // tolerance covers that one frame of movement.
        auto& m = walker<game::CharacterMovement>({0, 0, 0}, {{10, 0, 0}, {0, 4, 3}});
        m.OpponentA = c.opponentA;
        frames(1);
        EXPECT_NEAR(*c.written, 5.0f, 0.05f);
        EXPECT_EQ(*c.untouched, -1);
        EXPECT_EQ(m.DistLastCheck, *c.written);
        world->destroy(*walkerObject);
        frames(1);
    }
}

TEST_F(PatrolTest, TheEndPoseFollowsWhoWon) {
    struct Case {
        bool opponentA, aWon, bWon;
        const char* pose;  // the state after the last waypoint
    };
    // A winner cheers and, without any winner, both idle. In the last case the opponent has won,
    // and HumanoidRun only marks that no end pose is requested.
    const Case cases[] = {
        {true, true, false, "Cheer"},          {false, false, true, "Cheer"},      {true, false, false, "HumanoidIdle"},
        {false, false, false, "HumanoidIdle"}, {true, false, true, "HumanoidRun"},  // the other won: nothing new
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pose);
        SV::OpponentAWon = c.aWon;
        SV::OpponentBWon = c.bWon;
        auto& m = walker<game::CharacterMovement>({0, 0, 0}, {{0, 0, 1}});
        m.OpponentA = c.opponentA;
        m.loop = false;
        frames(2);
        // The waypoint is one unit away, so two frames are too few to arrive. This shows that the
        // pose checked below belongs to the arrival.
        EXPECT_EQ(m.currentWaypoint, 0);
        frames(40);
        EXPECT_EQ(m.currentWaypoint, 1);
        // The stop's "Fall" comes first, then the end pose in the same frame.
        if (std::string(c.pose) == "HumanoidRun")
            EXPECT_EQ(state(), "Fall");
        else
            EXPECT_EQ(state(), c.pose);
        world->destroy(*walkerObject);
        frames(1);
    }
}

TEST_F(PatrolTest, ALoopingRouteAsksForItsEndPoseInOneFrameOnly) {
    auto& m = walker<game::CharacterMovement>({0, 0, 5}, {{0, 0, 0}, {0, 0, 5}});
    // Starts the walker on its last waypoint, so one frame takes the index to 2, past the end, and
    // asks for the idle pose. The next frame wraps the index to 0, and the one after runs.
    m.currentWaypoint = 1;
    frames(1);
    EXPECT_EQ(m.currentWaypoint, 2);
    EXPECT_EQ(state(), "HumanoidIdle");
    frames(1);
    EXPECT_EQ(m.currentWaypoint, 0);
    frames(1);
    EXPECT_EQ(state(), "HumanoidRun");
}

TEST_F(PatrolTest, TheSneakerFallsOnceHeadingForItsFallWaypoint) {
    auto& m = walker<game::CharacterMovement>({0, 0, 0}, {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 30}, {0, 0, 60}});
    m.WalkingCharacter = m.SneakingCharacter = m.DagmagataBacha = true;
    m.loop = false;
    m.patrolSpeed = 3;
    // The first frame gives FallIndex a value of its own, so the test has to run it before
    // choosing 3.
    frames(1);
    m.FallIndex = 3;
    // 90 frames are 1.5 seconds, enough to pass the first three waypoints within 2 units and turn
    // towards waypoint 3, where the fall begins and the speed drops to 0.5.
    frames(90);
    ASSERT_EQ(m.currentWaypoint, 3);
    EXPECT_EQ(state(), "Fall");
    EXPECT_EQ(m.patrolSpeed, 0.5f);
    EXPECT_TRUE(loggedContaining("Fall Index : 3"));
    // The fall gives waypoint 3 up long before the sneaker gets there.
    frames(int(5.4f * 60));
    EXPECT_TRUE(m.IndexPlusOnlyOnce);
    EXPECT_EQ(m.currentWaypoint, 4);
    EXPECT_EQ(state(), "SneakWalk");
    EXPECT_EQ(m.patrolSpeed, 0.5f);
    EXPECT_LT(walkerObject->transform().position().z, 30);
}

TEST_F(PatrolTest, ASneakerWithTooShortARouteNeverFalls) {
    auto& m = walker<game::CharacterMovement>({0, 0, 0}, {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}});
    m.WalkingCharacter = m.SneakingCharacter = m.DagmagataBacha = true;
    m.loop = false;
    frames(1);
    // The range check shows that the script picked an index itself before the test overrides it.
    ASSERT_GE(m.FallIndex, 2);
    ASSERT_LE(m.FallIndex, 4);
    // The route has waypoints 0 to 2, so index 3 is never one to walk to. The walker finishes at
    // index 3 with its speed unchanged and without the extra step.
    m.FallIndex = 3;
    frames(120);
    EXPECT_EQ(m.currentWaypoint, 3);
    EXPECT_FALSE(m.IndexPlusOnlyOnce);
    EXPECT_EQ(m.patrolSpeed, 3.0f);
}

TEST_F(PatrolTest, APauseStrikesThePoseOfTheWaypointIndex) {
    auto& m = walker<game::CharacterMovementWithPause>({0, 0, 0}, {{0, 0, 0}, {0, 0, 2}});
    // With a pause of one second, the two frames below show the pose while the index is still 0.
    // The next 60 frames end the pause, and 60 more bring the walker to its second stop.
    m.pauseDuration = 1;
    auto* clips = walkerObject->getComponent<engine::Animation>();
    frames(2);
    EXPECT_EQ(clips->playingClip, "Idle_Combat_Neck0");
    EXPECT_EQ(m.currentWaypoint, 0);
    frames(60);
    EXPECT_EQ(clips->playingClip, "Walk");
    frames(60);
    EXPECT_EQ(clips->playingClip, "Idle_Combat_Shoulders");
    // From index 13 on a stop strikes no pose: the walk goes on showing.
    m.currentWaypoint = 13;
    // Index 13 needs an entry to exist. Filling up with waypoint 1, where the walker already
    // stands, makes it an immediate stop.
    m.waypoint.resize(14, m.waypoint[1]);
    m.curTime = 0;
    clips->Play("Walk");
    frames(2);
    EXPECT_EQ(clips->playingClip, "Walk");
}

TEST_F(PatrolTest, TheCrawlerStandsUpAndCheersOrIdlesAtTheEnd) {
    struct Case {
        bool aWon, bWon;
        std::vector<const char*> states;  // right after the end, 4.2 s later, 14.2 s later
    };
    // The crawler plays opponent A. If A won it stands, cheers and later idles; with no winner it
    // stands and idles. If B won it stays in the crawling state throughout.
    const Case cases[] = {
        {true, false, {"ProneToStand", "Cheer", "HumanoidIdle"}},
        {false, false, {"ProneToStand", "HumanoidIdle", "HumanoidIdle"}},
        {false, true, {"ProneForward", "ProneForward", "ProneForward"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.states[1]);
        SV::OpponentAWon = c.aWon;
        SV::OpponentBWon = c.bWon;
        auto& m = walker<game::CharacterMovementProne>({0, 0, 0}, {{0, 0, 1}});
        m.OpponentA = true;
        m.loop = false;
        // Long enough to crawl the single unit to the end, yet short enough that the first state
        // is still showing.
        frames(40);
        ASSERT_EQ(m.currentWaypoint, 1);
        EXPECT_EQ(state(), c.states[0]);
        frames(int(4.2f * 60));
        EXPECT_EQ(state(), c.states[1]);
        frames(600);
        EXPECT_EQ(state(), c.states[2]);
        world->destroy(*walkerObject);
        frames(1);
    }
}

TEST_F(PatrolTest, TheCrawlerNearItsLastWaypointLogsEveryFrame) {
    // The waypoint is only 0.4 away, so the crawler counts as near from the first frame and each
    // of the five frames adds one line.
    auto& m = walker<game::CharacterMovementProne>({0, 0, 0}, {{0, 0, 0.4f}});
    m.loop = false;
    frames(5);
    size_t lines = 0;
    // The comparison adds 1 for a matching entry and 0 otherwise.
    for (const auto& e : log.entries()) lines += e.text == "Inside Losing Condition...";
    EXPECT_EQ(lines, 5u);
}

TEST_F(PatrolTest, AWalkerWithoutAControllerSaysSoOnce) {
    // Built by hand because the walker helper would add the controller whose absence is tested.
    SceneObject& o = world->createObject("Loner");
    auto& m = o.addComponent<game::CharacterMovementWithPause>();
    SceneObject& wp = world->createObject("WP");
    wp.transform().setPosition({0, 0, 5});
    m.waypoint.push_back(&wp);
    frames(3);
    size_t lines = 0;
    // Three frames run but one line is expected, so the fault must not be repeated per update.
    for (const auto& e : log.entries()) lines += e.text.find("has no CharacterController") != std::string::npos;
    EXPECT_EQ(lines, 1u);
}

}  // namespace
