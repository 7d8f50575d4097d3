/*
 * Checks which enter, stay, exit and hit calls a pair of overlapping colliders gives, in what
 * order and at which step. Objects passed to logContacts() write lines such as "Zone enter Mover",
 * the hearer's name first, into a list shared through the fixture. A test then moves or alters
 * objects, advances with steps() and compares what takeCalls() returns with an exact, ordered
 * list. Taking the lines also empties the list, so calls from the set-up must be taken and dropped
 * before the part under test. Where the log's text is not enough, a test attaches a small
 * behaviour of its own.
 */
#include <functional>

#include "physics_fixture.h"

namespace {

using covert_test::ContactLog;
using engine::SceneObject;
using engine::Vec3;
using Calls = std::vector<std::string>;

class Contacts : public covert_test::PhysicsFixture {};

TEST_F(Contacts, BoxMovingThroughATriggerEntersStaysAndLeavesInOrder) {
    logContacts(box("Zone", Vec3(0), Vec3(1), true).object());
    SceneObject& mover = object("Mover", Vec3(-2.1f, 0, 0));
    mover.addComponent<engine::BoxCollider>();
    kinematic(mover);
    logContacts(mover);

    // 0.3 a step: overlapping (centres closer than 1) from x = -0.9 to 0.9.
    std::vector<Calls> perStep;
    // The fourth step brings the mover to -2.1 + 4 * 0.3 = -0.9 and enters, the next six end at
    // 0.9 and stay, and the eleventh reaches 1.2 and exits. The positions keep 0.1 clear of the
    // touching distance of 1, so rounding cannot shift a call to another step.
    for (int i = 0; i < 15; ++i) {
        mover.transform().translate(Vec3(0.3f, 0, 0));
        steps(1);
        perStep.push_back(takeCalls());
    }
    const Calls none;
    const Calls enter{"Zone enter Mover", "Mover enter Zone"};
    const Calls stay{"Zone stay Mover", "Mover stay Zone"};
    const Calls exit{"Zone exit Mover", "Mover exit Zone"};
    const std::vector<Calls> expected{none, none, none, enter, stay, stay, stay, stay,
                                      stay, stay, exit, none,  none, none, none};
    EXPECT_EQ(perStep, expected);
}

TEST_F(Contacts, PairsReportOnlyWhenOneSideHasABody) {
    // Static means a collider with no body. Controller has a CharacterController in place of both
    // the sphere and the body, and is placed through its transform here rather than by Move().
    enum class Mover { Static, Kinematic, Controller };
    struct Case {
        const char* name;
        Mover mover;
        bool trigger;
        Calls expected;
    };
    const Case cases[] = {
        {"static into static trigger", Mover::Static, true, {}},
        {"static into static solid", Mover::Static, false, {}},
        {"kinematic into trigger", Mover::Kinematic, true, {"Other enter Mover", "Mover enter Other"}},
        {"kinematic into solid", Mover::Kinematic, false, {"Other hit Mover", "Mover hit Other"}},
        {"controller into trigger", Mover::Controller, true, {"Other enter Mover", "Mover enter Other"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case keeps the objects of the last one out of the pairs; the list
        // is cleared after the swap, so nothing logged up to then counts towards this case.
        makeWorld();
        calls.clear();
        logContacts(box("Other", Vec3(0), Vec3(1), c.trigger).object());
        SceneObject& mover = object("Mover", Vec3(-3, 0, 0));
        if (c.mover == Mover::Controller) {
            mover.addComponent<engine::CharacterController>();
        } else {
            mover.addComponent<engine::SphereCollider>();
            if (c.mover == Mover::Kinematic) kinematic(mover);
        }
        logContacts(mover);
        // The mover is still apart at x = -3 in this step, so the pair can only begin with the
        // jump below. Calls from this step are not dropped: a pair reported too early would fail
        // the comparison.
        steps(1);
        // Placed overlapping, as a script or a respawn would.
        mover.transform().setPosition(Vec3(-0.8f, 0, 0));
        steps(1);
        EXPECT_EQ(takeCalls(), c.expected);
    }
}

TEST_F(Contacts, LeavingTheWorldEndsPairsAtOnce) {
    struct Case {
        const char* name;
        std::function<void(SceneObject& zone, SceneObject& mover)> leave;
        Calls atOnce;  // heard before the next step
    };
    // Who hears the exit depends on who is still active: a deactivated object gets no call,
    // whether switched off itself or through its parent, while disabling only the collider leaves
    // both objects able to hear it.
    const Case cases[] = {
        {"zone object deactivated", [](SceneObject& z, SceneObject&) { z.setActive(false); }, {"Mover exit Zone"}},
        {"zone collider disabled",
         [](SceneObject& z, SceneObject&) { z.getComponent<engine::Collider>()->setEnabled(false); },
         {"Zone exit Mover", "Mover exit Zone"}},
        {"mover parent deactivated",
         [](SceneObject&, SceneObject& m) { m.parent()->setActive(false); },
         {"Zone exit Mover"}},
        {"mover's body removed",
         [](SceneObject&, SceneObject& m) { m.getComponent<engine::Rigidbody>()->setEnabled(false); },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeWorld();
        calls.clear();
        SceneObject& zone = box("Zone", Vec3(0), Vec3(2), true).object();
        logContacts(zone);
        SceneObject& holder = object("Holder", Vec3(0));
        // The mover hangs under a holder so that one case can deactivate it through its parent.
        SceneObject& mover = object("Mover", Vec3(0), &holder);
        mover.addComponent<engine::SphereCollider>();
        kinematic(mover);
        logContacts(mover);
        // Two steps, so that the pair has had its enter and a stay before it is broken.
        steps(2);
        ASSERT_EQ(takeCalls(), (Calls{"Zone enter Mover", "Mover enter Zone", "Zone stay Mover", "Mover stay Zone"}));

        c.leave(zone, mover);
        // Taken with no step in between, which separates exits delivered inside the call itself
        // from those that wait for the next step.
        EXPECT_EQ(takeCalls(), c.atOnce);
        steps(1);
        // A body removed leaves two static colliders: their pair ends at the
        // step, as any pair that can no longer report.
        Calls atStep = c.atOnce.empty() ? Calls{"Zone exit Mover", "Mover exit Zone"} : Calls{};
        EXPECT_EQ(takeCalls(), atStep);
    }
}

TEST_F(Contacts, DestroyingASideEndsItsPairs) {
    logContacts(box("Zone", Vec3(0), Vec3(2), true).object());
    SceneObject& mover = object("Mover", Vec3(0));
    mover.addComponent<engine::SphereCollider>();
    kinematic(mover);
    steps(1);
    takeCalls();
    world->destroy(mover);
    steps(1);  // the stay of this step, then the exit as the mover goes at the frame's end
    EXPECT_EQ(takeCalls(), (Calls{"Zone stay Mover", "Zone exit Mover"}));
    // One more step shows that the pair is gone and its exit is not repeated.
    steps(1);
    EXPECT_EQ(takeCalls(), Calls{});
}

TEST_F(Contacts, ATreeGoingAsAWholeHearsNothingOfItsOwnPairs) {
    // A scene unload (or destroying a level's root) takes both sides at once:
    // neither reacts to the other leaving.
    SceneObject& level = object("Level", Vec3(0));
    SceneObject& zone = object("Zone", Vec3(0), &level);
    zone.addComponent<engine::BoxCollider>().setIsTrigger(true);
    logContacts(zone);
    SceneObject& mover = object("Mover", Vec3(0), &level);
    mover.addComponent<engine::SphereCollider>();
    kinematic(mover);
    logContacts(mover);
    steps(1);
    takeCalls();
    world->destroy(level);
    // Ends the frame without a physics step, so the destruction is carried out with no stay calls
    // mixed in.
    world->endOfFrame();
    EXPECT_EQ(takeCalls(), Calls{});
}

// A coin switched off by the first collector's enter call: the second
// collector, whose enter had not been delivered yet, hears nothing at all.
class Collector : public engine::Behaviour {
public:
    // Must be set before the first step, since both handlers use it unchecked.
    std::vector<std::string>* calls = nullptr;
    void onTriggerEnter(engine::Collider& c) override {
        calls->push_back(object().name() + " collects " + c.object().name());
        // Ends the coin's pairs while enter calls are still being delivered. The collector running
        // this has had its enter, so its exit follows; a collector still waiting for its own gets
        // neither.
        c.object().setActive(false);
    }
    void onTriggerExit(engine::Collider& c) override {
        calls->push_back(object().name() + " exit " + c.object().name());
    }
};

// A and B overlap each other as well, but both are solid and Collector handles trigger calls only,
// so just the coin's pairs can show up in the list.
TEST_F(Contacts, APairEndedBeforeItsEnterWasDeliveredEndsSilently) {
    SceneObject& a = object("A", Vec3(0));
    a.addComponent<engine::SphereCollider>();
    kinematic(a);
    a.addComponent<Collector>().calls = &calls;
    SceneObject& b = object("B", Vec3(0.2f, 0, 0));
    b.addComponent<engine::SphereCollider>();
    kinematic(b);
    b.addComponent<Collector>().calls = &calls;
    box("Coin", Vec3(0), Vec3(1), true);
    steps(1);
    EXPECT_EQ(takeCalls(), (Calls{"A collects Coin", "A exit Coin"}));
}

TEST_F(Contacts, SolidContactsCarryTheOtherSideAndTheNormal) {
    struct Seen : engine::Behaviour {
        engine::Collision last;
        int enters = 0;
        void onCollisionEnter(const engine::Collision& c) override {
            // Keeps a copy to be examined after the step, when the call has long returned.
            last = c;
            ++enters;
        }
    };
    box("Floor", Vec3(0, -0.5f, 0), Vec3(10, 1, 10));
    SceneObject& crate = box("Crate", Vec3(0, 0.45f, 0)).object();  // 5 cm into the floor
    auto& rb = crate.addComponent<engine::Rigidbody>();
    // Without gravity the crate's speed stays at the 1 given below, so the relative velocity has
    // an exact value to compare: the floor's 0 minus the crate's -1.
    rb.useGravity = false;
    rb.velocity = Vec3(0, -1, 0);
    auto& seen = crate.addComponent<Seen>();
    steps(1);
    // Stops here if no call came, as the checks below would otherwise read a collision that was
    // never filled in.
    ASSERT_EQ(seen.enters, 1);
    EXPECT_EQ(&seen.last.object(), world->find("Floor"));
    EXPECT_EQ(seen.last.thisCollider, crate.getComponent<engine::Collider>());
    // The floor is a collider without a body, so there is none to report.
    EXPECT_EQ(seen.last.rigidbody, nullptr);
    EXPECT_NEAR(seen.last.relativeVelocity.y, 1.0f, 1e-4f);  // the floor, seen from the falling crate, rises
    ASSERT_FALSE(seen.last.contacts.empty());
    for (const engine::ContactPoint& p : seen.last.contacts) {
        EXPECT_NEAR(p.normal.y, 1.0f, 1e-4f);  // out of the floor, towards the crate
        EXPECT_LT(p.separation, 0.0f);
    }
}

// The player has the body but no collider, and the feet have the collider but no body. The
// collider's own object hears first, then the body's. Feet and zone are both triggers, so this
// also relies on two triggers reporting each other.
TEST_F(Contacts, CallsReachTheBodysObjectForAChildCollider) {
    SceneObject& player = object("Player", Vec3(0));
    kinematic(player);
    logContacts(player);
    SceneObject& feet = object("Feet", Vec3(0), &player);
    feet.addComponent<engine::SphereCollider>().setIsTrigger(true);
    logContacts(feet);
    box("Zone", Vec3(0), Vec3(1), true);
    steps(1);
    EXPECT_EQ(takeCalls(), (Calls{"Feet enter Zone", "Player enter Zone"}));
}

TEST_F(Contacts, SwitchingATriggerToSolidEndsOnePairKindAndStartsTheOther) {
    auto& zone = box("Zone", Vec3(0), Vec3(2), true);
    logContacts(zone.object());
    SceneObject& mover = object("Mover", Vec3(0));
    mover.addComponent<engine::SphereCollider>();
    kinematic(mover);
    steps(1);
    takeCalls();
    zone.setIsTrigger(false);
    // The exit and the hit are both expected by the end of this one step, in that order; the old
    // pair does not turn silently into the new kind.
    steps(1);
    EXPECT_EQ(takeCalls(), (Calls{"Zone exit Mover", "Zone hit Mover"}));
}

// The same script twice gives the same calls frame by frame.
TEST_F(Contacts, RunsAreDeterministic) {
    // Builds everything anew and returns the whole transcript, so the two runs share no objects or
    // leftover calls.
    auto run = [&] {
        makeWorld();
        calls.clear();
        box("Floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
        logContacts(box("ZoneA", Vec3(2, 0.5f, 0), Vec3(1.5f, 1, 1.5f), true).object());
        logContacts(box("ZoneB", Vec3(4, 0.5f, 0.3f), Vec3(1, 1, 1), true).object());
        for (int i = 0; i < 6; ++i) {
            SceneObject& c = box("Crate" + std::to_string(i),
                                 Vec3(0.7f * float(i) - 1.5f, 1.0f + 0.6f * float(i), 0.2f * float(i)), Vec3(0.5f))
                                 .object();
            c.addComponent<engine::Rigidbody>().velocity = Vec3(0.5f, 0, 0);
            logContacts(c);
        }
        SceneObject& walker = object("Walker", Vec3(-2, 1.1f, 0));
        auto& cc = walker.addComponent<engine::CharacterController>();
        logContacts(walker);
        std::vector<std::string> transcript;
        for (int frame = 0; frame < 150; ++frame) {
            cc.Move(Vec3(0.05f, -0.1f, 0.01f));
            steps(1);
            // The frame number goes into each line, so the same calls arriving a frame earlier or
            // later also count as a difference.
            for (const std::string& line : takeCalls()) transcript.push_back(std::to_string(frame) + ": " + line);
        }
        return transcript;
    };
    std::vector<std::string> first = run();
    std::vector<std::string> second = run();
    // Two empty transcripts would be equal too; this makes sure the scene produced enough calls
    // for the comparison to mean something.
    EXPECT_GT(first.size(), 50u);
    EXPECT_EQ(first, second);
}

}  // namespace
