/*
 * Checks the routines that a behaviour can start: coroutines that run at once up to their first
 * co_await and are resumed by later frames when their wait is over. Stepper notes each step as
 * "name@frame", so an expected list fixes both order and timing, while Waker notes bare ids for
 * the tests on the order of timed wakes. The fixture has stepped one frame before a test body
 * begins, so whatever a test starts first runs at frame 1.
 */
#include <functional>
#include <string>
#include <vector>

#include "support/world_fixture.h"

namespace {

using engine::NextFrame;
using engine::Routine;
using engine::Wait;
using engine::WaitRealtime;
using engine::WaitUntil;

constexpr float kDt = 1.0f / 60.0f;

// Notes the frame on which each step of a routine ran.
class Stepper : public engine::Behaviour {
public:
    std::vector<std::string> steps;

    void note(const std::string& s) { steps.push_back(s + "@" + std::to_string(world().time().frameCount())); }

    Routine waits(float seconds) {
        note("begin");
        co_await Wait{seconds};
        note("end");
    }
    Routine realtime(float seconds) {
        co_await WaitRealtime{seconds};
        note("real");
    }
    Routine nextFrames(int n) {
        for (int i = 0; i < n; ++i) {
            co_await NextFrame{};
            note("tick");
        }
    }
    // The routine keeps the pointer and reads through it at each check, so the flag must outlive
    // the routine.
    Routine until(bool* flag) {
        co_await WaitUntil{[flag] { return *flag; }};
        note("until");
    }
    Routine child() {
        note("child");
        co_await Wait{0.5f};
        note("child-end");
    }
    Routine parent() {
        note("parent");
        co_await child();
        note("parent-end");
    }
    // Waits a frame first, so that the exception is thrown while a frame resumes the routine and
    // not inside startRoutine.
    Routine throws() {
        co_await NextFrame{};
        throw std::runtime_error("routine failed");
    }
    // Ends only when stopped from outside. The co_await in the loop hands control back each time;
    // without it startRoutine would never return.
    Routine forever() {
        while (true) {
            co_await NextFrame{};
            note("tick");
        }
    }
};

class Routines : public covert_test::WorldFixture {
protected:
    Routines() {
        makeWorld();
        stepper = &world->createObject("S").addComponent<Stepper>();
        world->step(kDt);  // frame 1: the stepper has started
    }
    Stepper* stepper = nullptr;
};

TEST_F(Routines, RunsAtOnceToTheFirstWaitAndResumesWhenTheTimeIsUp) {
    stepper->startRoutine(stepper->waits(1.0f));
    EXPECT_EQ(stepper->steps, (std::vector<std::string>{"begin@1"}));
    // Sixty additions of a float 1/60 need not sum to exactly 1, and the wait must not end a frame
    // early or late because of it.
    frames(60);
    EXPECT_EQ(stepper->steps.back(), "end@61") << "a 1 s wait at 60 frames a second takes exactly 60 frames";
}

TEST_F(Routines, EveryWaitLastsAtLeastOneFrame) {
    stepper->startRoutine(stepper->waits(0.0f));
    stepper->startRoutine(stepper->nextFrames(1));
    EXPECT_EQ(stepper->steps, (std::vector<std::string>{"begin@1"}));
    world->step(kDt);
    // Both resume in frame 2, the zero wait included. The tick comes first although its routine
    // was started second, so next-frame waits are served before timed ones.
    EXPECT_EQ(stepper->steps, (std::vector<std::string>{"begin@1", "tick@2", "end@2"}));
}

TEST_F(Routines, TimeScaleZeroFreezesGameTimeWaitsButNotRealtimeOnes) {
    stepper->startRoutine(stepper->waits(0.1f));
    stepper->startRoutine(stepper->realtime(0.1f));
    world->time().setTimeScale(0);
    frames(30);
    // 0.1 s is six frames of 1/60 s, so the realtime wait started in frame 1 ends in frame 7,
    // whatever the time scale.
    EXPECT_EQ(stepper->steps, (std::vector<std::string>{"begin@1", "real@7"}));
    world->time().setTimeScale(1);
    frames(10);
    // The 30 frozen frames end at frame 31, and the six frames of game time still owed lead to 37.
    EXPECT_EQ(stepper->steps.back(), "end@37") << "the 0.1 s of game time resume counting where they froze";
}

TEST_F(Routines, StopByHandleAndStopAll) {
    auto handle = stepper->startRoutine(stepper->waits(0.2f));
    stepper->startRoutine(stepper->forever());
    EXPECT_TRUE(handle.running());
    handle.stop();
    EXPECT_FALSE(handle.running());
    stepper->stopAllRoutines();
    frames(30);
    // Neither routine got past its first wait: no end after 0.2 s, and no tick from the endless
    // one.
    EXPECT_EQ(stepper->steps, (std::vector<std::string>{"begin@1"}));
    EXPECT_EQ(world->routines().activeCount(), 0u);
}

TEST_F(Routines, DeactivatingOrDestroyingTheObjectEndsItsRoutines) {
    stepper->startRoutine(stepper->forever());
    world->step(kDt);
    stepper->object().setActive(false);
    frames(3);
    // The tick from the frame before deactivation is the only one; the three frames after it add
    // nothing.
    EXPECT_EQ(stepper->steps, (std::vector<std::string>{"tick@2"}));
    stepper->object().setActive(true);
    frames(3);
    EXPECT_EQ(stepper->steps.size(), 1u) << "reactivation does not revive them";

    auto& other = world->createObject("O").addComponent<Stepper>();
    other.startRoutine(other.forever());
    world->destroy(other.object());
    frames(3);
    // Zero covers both objects: the routine ended by deactivation and the one whose object was
    // destroyed.
    EXPECT_EQ(world->routines().activeCount(), 0u);
}

TEST_F(Routines, DisablingTheBehaviourAloneKeepsThemRunning) {
    stepper->startRoutine(stepper->nextFrames(2));
    // The object itself stays active, which is what the routines depend on, so both ticks still
    // come.
    stepper->setEnabled(false);
    frames(2);
    EXPECT_EQ(stepper->steps.size(), 2u);
}

TEST_F(Routines, StartingOnAnInactiveObjectIsAnError) {
    stepper->object().setActive(false);
    auto handle = stepper->startRoutine(stepper->forever(), "forever");
    // A refused start still returns a handle, one that reads as not running, and the error goes to
    // the log.
    EXPECT_FALSE(handle.running());
    EXPECT_TRUE(loggedContaining("could not be started"));
}

TEST_F(Routines, AnExceptionEndsOnlyThatRoutine) {
    stepper->startRoutine(stepper->throws(), "throws");
    stepper->startRoutine(stepper->nextFrames(3));
    frames(3);
    EXPECT_TRUE(loggedContaining("routine failed"));
    EXPECT_EQ(stepper->steps.size(), 3u);
}

TEST_F(Routines, AwaitingAChildRunsItToItsEndFirst) {
    stepper->startRoutine(stepper->parent());
    frames(40);
    // The child starts within the parent's own frame, waits 30 frames, and the parent goes on in
    // the same frame in which the child ends, so the nesting costs no extra frame.
    EXPECT_EQ(stepper->steps, (std::vector<std::string>{"parent@1", "child@1", "child-end@31", "parent-end@31"}));
}

TEST_F(Routines, ConditionsAreCheckedEveryFrame) {
    bool flag = false;
    stepper->startRoutine(stepper->until(&flag));
    frames(5);
    EXPECT_EQ(stepper->steps.size(), 0u);
    flag = true;
    world->step(kDt);
    // Five frames led to frame 6 with the flag down, so the next check, in frame 7, is the first
    // to find it set.
    EXPECT_EQ(stepper->steps, (std::vector<std::string>{"until@7"}));
}

// Notes which routines woke, in order.
struct Waker : engine::Behaviour {
    std::vector<int> woke;
    Routine after(float s, int id) {
        co_await Wait{s};
        woke.push_back(id);
    }
    // Takes a pointer because the handle to stop may be assigned only after this routine has
    // started. It is read on waking, so it must be filled in by then and still be alive.
    Routine stops(float s, const engine::RoutineHandle* target) {
        co_await Wait{s};
        target->stop();
        woke.push_back(-1);
    }
};

TEST_F(Routines, TimedWaitsWakeInTimeOrderWithTiesInStartOrder) {
    auto& o = world->createObject("O").addComponent<Waker>();
    world->step(kDt);
    o.startRoutine(o.after(0.3f, 1));
    o.startRoutine(o.after(0.1f, 2));
    o.startRoutine(o.after(0.1f, 3));
    frames(30);
    // The two 0.1 s waits tie and keep their start order, 2 before 3; the 0.3 s wait comes last
    // although it was started first.
    EXPECT_EQ(o.woke, (std::vector<int>{2, 3, 1}));
}

// A timed wake trusts its entry while no routine has ended during a wait,
// and checks the routine's slot once one has: the entry of an ended routine
// must never wake another, whichever slot or frame memory it now has.
TEST_F(Routines, TimedWakesFollowOnlyTheWaitsStillStanding) {
    // Steps n frames of dt seconds.
    using Frames = std::function<void(int n, float dt)>;
    using Run = std::function<void(Waker&, const Frames&)>;
    // The upper end is left out: ids(150, 200) gives 150 to 199.
    auto ids = [](int from, int to) {
        std::vector<int> v;
        for (int i = from; i < to; ++i) v.push_back(i);
        return v;
    };
    struct Case {
        const char* name;
        Run run;
        std::vector<int> woke;
    };
    const Case cases[] = {
        {"stopped while waiting; a new routine takes its slot and frame memory",
         [](Waker& w, const Frames& frames) {
             engine::RoutineHandle h = w.startRoutine(w.after(0.2f, 1));
             frames(1, kDt);
             h.stop();
             // Started right after the stop, while the stopped wait's due time is still ahead. Id
             // 1 must never appear, and id 2 exactly once.
             w.startRoutine(w.after(0.5f, 2));
             frames(60, kDt);
         },
         {2}},
        {"stopped by the routine woken just before it",
         [](Waker& w, const Frames& frames) {
             engine::RoutineHandle target;
             w.startRoutine(w.stops(0.3f, &target));
             // All three waits fall due together and wake in start order, so the first stops this
             // one when its own wait is already up. It must still not run, and the third must not
             // be lost with it.
             target = w.startRoutine(w.after(0.3f, 2));
             w.startRoutine(w.after(0.3f, 3));
             frames(60, kDt);
         },
         {-1, 3}},
        {"many waits ending on one tick wake in start order",
         [](Waker& w, const Frames& frames) {
             for (int i = 0; i < 500; ++i) w.startRoutine(w.after(0.5f, i));
             frames(60, kDt);
         },
         ids(0, 500)},
        // Enough stopped ones that their entries are swept from the queue.
        {"most stopped, their slots reused, the rest kept",
         [](Waker& w, const Frames& frames) {
             std::vector<engine::RoutineHandle> first;
             for (int i = 0; i < 200; ++i) first.push_back(w.startRoutine(w.after(1.0f, i)));
             frames(1, kDt);
             // Stops ids 0 to 149 and starts as many new routines, leaving 150 to 199 with their
             // entries among the stopped ones.
             for (int i = 0; i < 150; ++i) first[size_t(i)].stop();
             for (int i = 0; i < 150; ++i) w.startRoutine(w.after(0.5f, 1000 + i));
             frames(120, kDt);
         },
         [&] {
             // The new 0.5 s waits end before the kept 1 s ones, although they were started a
             // frame later, so 1000 to 1149 come first.
             std::vector<int> v = ids(1000, 1150), kept = ids(150, 200);
             v.insert(v.end(), kept.begin(), kept.end());
             return v;
         }()},
        // Within the next span, within the first level (256 s), the second,
        // and beyond both.
        {"waits across the wheel's levels, some stopped",
         [](Waker& w, const Frames& frames) {
             // Started from longest to shortest, with ids numbered by due time, so the expected 1
             // to 5 can only come from ordering by time. The stopped wait has the id -2 to stand
             // out if it wakes.
             w.startRoutine(w.after(2e6f, 5));
             w.startRoutine(w.after(3000.0f, 4));
             engine::RoutineHandle stopped = w.startRoutine(w.after(3000.0f, -2));
             w.startRoutine(w.after(300.0f, 3));
             w.startRoutine(w.after(100.0f, 2));
             w.startRoutine(w.after(0.05f, 1));
             frames(10, kDt);
             stopped.stop();
             // Together with the ten short frames this passes 3000 s, enough for ids 2 to 4. The
             // two frames of 1e6 s that follow then carry the clock past the 2e6 s wait.
             frames(3000, 1.0f);
             frames(2, 1e6f);
         },
         {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The world is shared by all cases, so later ones run with the clock and routine storage
        // that earlier ones left behind. Each has its own Waker, so its list starts empty.
        auto& w = world->createObject(c.name).addComponent<Waker>();
        world->step(kDt);
        // The cases capture nothing from the fixture, so its frame stepping is handed to them as
        // an argument.
        c.run(w, [this](int n, float dt) { frames(n, dt); });
        EXPECT_EQ(w.woke, c.woke);
    }
}

}  // namespace
