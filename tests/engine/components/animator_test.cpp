/*
 * Drives an animator's state machine frame by frame and checks its current state, its position
 * within that state and the events it fires. The make() helper builds a Hero object with a looping
 * Idle state and a shorter Jump state, plus an EventProbe that records the calls events make.
 * Tests set parameters, transitions or events, call Play or a parameter setter, and then advance
 * time with frames(), since transitions and events take effect there. Misuse is checked through
 * the log, where several tests expect a repeated mistake to be reported once.
 */
#include "engine/components/animator.h"

#include <functional>
#include <string>
#include <vector>

#include "support/world_fixture.h"

namespace {

using engine::Animator;
using engine::AnimatorConditionMode;
using engine::AnimatorParameterType;
using engine::LogLevel;

// Takes the calls animation events make.
class EventProbe : public engine::Component {
public:
    std::vector<int> hits;
    std::vector<std::string> words;
    // Events carry their argument as text. This overload-free pair shows both conversions: "1"
    // must arrive here as an integer, while Say receives the word unchanged.
    void Hit(int value) { hits.push_back(value); }
    void Say(const std::string& word) { words.push_back(word); }
    static void reflect(engine::TypeBuilder<EventProbe>& t) {
        t.name("EventProbe").op("Hit", &EventProbe::Hit).op("Say", &EventProbe::Say);
    }
};

class AnimatorTest : public covert_test::WorldFixture {
protected:
    AnimatorTest() {
        types.add<EventProbe>();
        makeWorld();
    }

    // An animator with Idle (looping, 1 s) as default and Jump (0.5 s),
    // live after `configure` has changed it.
    Animator& make(const std::function<void(Animator&)>& configure = {}) {
        // Everything is set up on a detached object, so the states, any events and the probe are
        // in place before attaching makes the animator live. A test can still replace parameters
        // or transitions afterwards, as they are read on later frames.
        auto object = world->createDetached("Hero");
        auto& a = object->addComponent<Animator>();
        a.states = {{"Idle", 1.0f, true, {}}, {"Jump", 0.5f, false, {}}};
        a.defaultState = "Idle";
        // The default argument is an empty function, and calling one would throw.
        if (configure) configure(a);
        probe = &object->addComponent<EventProbe>();
        world->attach(std::move(object));
        return a;
    }

    int warningsContaining(const std::string& part) const {
        int n = 0;
        for (const auto& e : log.entries())
            if (e.level == LogLevel::Warning && e.text.find(part) != std::string::npos) ++n;
        return n;
    }

    EventProbe* probe = nullptr;
};

TEST_F(AnimatorTest, ParametersKeepTheirTypeAndUndeclaredOnesAreAdded) {
    Animator& a = make();
    a.parameters = {{"IsIdle", AnimatorParameterType::Bool}, {"Speed", AnimatorParameterType::Float}};

    a.SetBool("IsIdle", true);
    a.SetFloat("Speed", 0.25f);
    a.SetInteger("Lives", 3);  // undeclared: added as an int
    EXPECT_TRUE(a.GetBool("IsIdle"));
    EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 0.25f);
    EXPECT_EQ(a.GetInteger("Lives"), 3);
    ASSERT_NE(a.findParameter("Lives"), nullptr);
    EXPECT_EQ(a.findParameter("Lives")->type, AnimatorParameterType::Int);

    // The wrong setter is a scene or code mistake: logged, value untouched.
    a.SetFloat("IsIdle", 1.0f);
    // The same mistake a second time, to show that it is logged only once.
    a.SetFloat("IsIdle", 1.0f);
    EXPECT_TRUE(a.GetBool("IsIdle"));
    EXPECT_EQ(warningsContaining("\"IsIdle\" is a Bool, not a Float"), 1);
    // Reading a parameter that does not exist gives zero or false.
    EXPECT_FLOAT_EQ(a.GetFloat("Missing"), 0.0f);
    EXPECT_FALSE(a.GetBool("Missing"));
}

TEST_F(AnimatorTest, TriggerIsConsumedByTheTransitionThatNamesIt) {
    Animator& a = make();
    a.parameters = {{"Jump", AnimatorParameterType::Trigger}, {"Wave", AnimatorParameterType::Trigger}};
    a.transitions = {{"Idle", "Jump", {{"Jump", AnimatorConditionMode::If, 0}}, false, 1}};
    // A frame with no trigger set comes first, to show that the transition waits for its
    // condition.
    frames(1);
    EXPECT_EQ(a.currentState, "Idle");

    a.SetTrigger("Wave");  // no transition uses it: it waits
    a.SetTrigger("Jump");
    frames(1);
    EXPECT_EQ(a.currentState, "Jump");
    // GetBool also reads triggers: Jump was reset when its transition was taken, while Wave stays
    // set until something uses or resets it.
    EXPECT_FALSE(a.GetBool("Jump"));
    EXPECT_TRUE(a.GetBool("Wave"));

    a.ResetTrigger("Wave");
    EXPECT_FALSE(a.GetBool("Wave"));
}

TEST_F(AnimatorTest, ConditionsCompareParametersWithThresholds) {
    struct Case {
        AnimatorParameterType type;
        AnimatorConditionMode mode;
        float threshold;
        float value;  // set with the type's setter
        bool taken;
    };
    // Greater is strict: with a threshold of 0.1, a value of 0.1 is not enough.
    const Case cases[] = {
        {AnimatorParameterType::Float, AnimatorConditionMode::Greater, 0.1f, 0.2f, true},
        {AnimatorParameterType::Float, AnimatorConditionMode::Greater, 0.1f, 0.1f, false},
        {AnimatorParameterType::Float, AnimatorConditionMode::Less, 0.1f, 0.0f, true},
        {AnimatorParameterType::Float, AnimatorConditionMode::Less, 0.1f, 0.5f, false},
        {AnimatorParameterType::Int, AnimatorConditionMode::Equals, 2, 2, true},
        {AnimatorParameterType::Int, AnimatorConditionMode::Equals, 2, 3, false},
        {AnimatorParameterType::Int, AnimatorConditionMode::NotEqual, 2, 3, true},
        {AnimatorParameterType::Bool, AnimatorConditionMode::If, 0, 1, true},
        {AnimatorParameterType::Bool, AnimatorConditionMode::IfNot, 0, 1, false},
        {AnimatorParameterType::Bool, AnimatorConditionMode::IfNot, 0, 0, true},
    };
    for (const Case& c : cases) {
        Animator& a = make();
        // P is not declared anywhere, so the setter called below adds it with the type under test.
        // An empty source state lets the transition start from whichever state is current.
        a.transitions = {{"", "Jump", {{"P", c.mode, c.threshold}}, false, 1}};  // from any state
        if (c.type == AnimatorParameterType::Float) a.SetFloat("P", c.value);
        if (c.type == AnimatorParameterType::Int) a.SetInteger("P", int(c.value));
        if (c.type == AnimatorParameterType::Bool) a.SetBool("P", c.value != 0);
        frames(1);
        EXPECT_EQ(a.currentState == "Jump", c.taken)
            << "mode " << int(c.mode) << " threshold " << c.threshold << " value " << c.value;
    }
}

// Jump lasts 0.5 s, so the first 0.25 s brings it to 0.5 of its length and the second to 1.0, the
// exit time. With no conditions, reaching that point is enough to leave.
TEST_F(AnimatorTest, ExitTimeWaitsForTheStateToPlayThrough) {
    Animator& a = make();
    a.transitions = {{"Jump", "Idle", {}, true, 1.0f}};
    a.Play("Jump");
    frames(1, 0.25f);
    EXPECT_EQ(a.currentState, "Jump");
    EXPECT_FLOAT_EQ(a.normalizedTime, 0.5f);
    frames(1, 0.25f);
    EXPECT_EQ(a.currentState, "Idle");
}

TEST_F(AnimatorTest, PlayStartsAStateOnceAndLoopingStatesCountTheirLoops) {
    Animator& a = make();
    a.speed = 2;
    // Three frames of 0.25 s at double speed make 1.5 s of a 1 s state. The normalized time keeps
    // counting whole loops and does not wrap to 0.5.
    frames(3, 0.25f);
    EXPECT_EQ(a.currentState, "Idle");
    EXPECT_FLOAT_EQ(a.normalizedTime, 1.5f);  // looping, 1 s at double speed

    a.Play("Jump");
    frames(1, 0.125f);
    // Each frame adds 0.125 * 2 / 0.5 = 0.5, so two frames reach 1.0. A restart here would leave
    // it at 0.5.
    a.Play("Jump");  // asked again while playing: carries on
    frames(1, 0.125f);
    EXPECT_EQ(a.currentState, "Jump");
    EXPECT_FLOAT_EQ(a.normalizedTime, 1.0f);
    frames(2, 0.25f);
    EXPECT_FLOAT_EQ(a.normalizedTime, 1.0f);  // not looping: holds the end
}

TEST_F(AnimatorTest, UnknownStateIsLoggedOnceAndChangesNothing) {
    Animator& a = make();
    frames(1);
    // Play is called three times, yet one warning is expected and Idle stays current.
    for (int i = 0; i < 3; ++i) a.Play("HumanoidRun");
    EXPECT_EQ(a.currentState, "Idle");
    EXPECT_EQ(warningsContaining("Animator on /Hero: no state \"HumanoidRun\""), 1);
}

TEST_F(AnimatorTest, EnablingStartsAgainFromTheDefaultState) {
    Animator& a = make();
    a.Play("Jump");
    frames(1);
    a.setEnabled(false);
    // No frame runs after this, so the return to Idle at time 0 happens on enabling itself.
    a.setEnabled(true);
    EXPECT_EQ(a.currentState, "Idle");
    EXPECT_FLOAT_EQ(a.normalizedTime, 0.0f);
}

TEST_F(AnimatorTest, StateEventsCallOperationsOnTheObjectOncePerPass) {
    // The event at 0.5 names no component, yet Hit is still found on the probe.
    make([](Animator& a) {
        a.states[0].events = {
            {0.0f, "EventProbe", "Hit", "1"}, {0.5f, "", "Hit", "2"}, {0.75f, "EventProbe", "Say", "go"}};
    });
    // The frame covers 0 to 0.5 with both ends included, so the events at 0 and 0.5 both fire. The
    // next frame must not fire the one at 0.5 again.
    frames(1, 0.5f);
    EXPECT_EQ(probe->hits, (std::vector<int>{1, 2}));
    frames(1, 0.5f);  // to 1.0: passes 0.75 and the loop's next start
    EXPECT_EQ(probe->hits, (std::vector<int>{1, 2, 1}));
    EXPECT_EQ(probe->words, (std::vector<std::string>{"go"}));
}

// Both messages are expected from a single frame, so an event that fails does not keep later ones
// from being tried.
TEST_F(AnimatorTest, EventThatCannotBeCalledIsLogged) {
    make([](Animator& a) {
        a.states[0].events = {{0.1f, "EventProbe", "Vanish", ""}, {0.2f, "EventProbe", "Hit", "many"}};
    });
    frames(1, 0.5f);
    EXPECT_TRUE(probe->hits.empty());
    EXPECT_TRUE(loggedContaining("EventProbe has no operation \"Vanish\""));
    EXPECT_TRUE(loggedContaining("Hit takes an integer, not \"many\""));
}

// Both events fall within the one 0.5 s frame. The first switches to Jump, so the one at 0.2,
// which belongs to Idle, must no longer fire.
TEST_F(AnimatorTest, EventPlayingAnotherStateEndsThePass) {
    Animator& a = make([](Animator& config) {
        config.states[0].events = {{0.1f, "Animator", "Play", "Jump"}, {0.2f, "EventProbe", "Hit", "9"}};
    });
    frames(1, 0.5f);
    EXPECT_EQ(a.currentState, "Jump");
    EXPECT_TRUE(probe->hits.empty());
}

// The posture followed after an event switched the state is the new state's:
// Idle would pick its second motion, which Jump does not have.
TEST_F(AnimatorTest, PostureAfterAnEventSwitchIsTheNewStates) {
    Animator& a = make([](Animator& config) {
        config.states[0].events = {{0.1f, "Animator", "Play", "Jump"}};
        config.states[0].motions = {{"Crouched", "Crouch", 1.0f, true}, {"Prone", "Crawl", 1.0f, true}};
        config.states[1].motions = {{"Prone", "ProneJump", 0.5f, false}};
    });
    // Prone is undeclared and is added as a Bool. It selects a motion in either state, Crawl in
    // Idle and ProneJump in Jump, so the clip name shows which state's list was used after the
    // switch.
    a.SetBool("Prone", true);
    frames(1, 0.5f);
    EXPECT_EQ(a.currentState, "Jump");
    EXPECT_EQ(a.clipBlend().clip, "ProneJump");
}

}  // namespace
