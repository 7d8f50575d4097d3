/*
 * Pins down which lifecycle calls a behaviour gets, and in what order, as its object is attached,
 * activated, disabled, destroyed and stepped through frames. Recorders append "label.call" strings
 * to one list owned by the fixture, and tests compare or count its entries, clearing it between
 * phases so that a check sees only the newest calls. The last two tests leave the recorder aside
 * and look at copying an object tree and at finding objects by name and tag.
 */
#include <string>
#include <vector>

#include "support/world_fixture.h"

namespace {

using engine::SceneObject;
using Calls = std::vector<std::string>;

// Writes every lifecycle call it gets into a shared list, tagged with its
// label, so order across objects is visible.
class Recorder : public engine::Behaviour {
public:
    // Not owned. It stays null until add() sets it after addComponent has returned, and say()
    // drops any call that arrives before then.
    Calls* calls = nullptr;
    std::string label;

    void awake() override { say("awake"); }
    void onEnable() override { say("onEnable"); }
    void start() override { say("start"); }
    void fixedUpdate() override { say("fixedUpdate"); }
    void update() override { say("update"); }
    void lateUpdate() override { say("lateUpdate"); }
    void onDisable() override { say("onDisable"); }
    void onDestroy() override { say("onDestroy"); }

private:
    void say(const char* what) {
        if (calls) calls->push_back(label + "." + what);
    }
};

class Lifecycle : public covert_test::WorldFixture {
protected:
    Lifecycle() { makeWorld(); }

    Recorder& add(SceneObject& o, std::string label) {
        auto& r = o.addComponent<Recorder>();
        r.calls = &calls;
        r.label = std::move(label);
        return r;
    }
    // A detached object gets its recorder before it goes live, so awake is seen.
    SceneObject& live(std::string name, SceneObject* parent = nullptr, bool active = true) {
        auto o = world->createDetached(name);
        add(*o, name);
        // Set before attaching, so an object meant to be inactive enters the world that way and
        // gets no awake or onEnable on the way in.
        o->setActive(active);
        return world->attach(std::move(o), parent);
    }

    Calls calls;
};

TEST_F(Lifecycle, FirstFrameRunsStartBeforeTheUpdatesInOrder) {
    // With the fixed step as long as the frame, the single frame holds exactly one fixedUpdate and
    // the whole list can be compared.
    world->time().setFixedDeltaTime(1.0f / 60.0f);
    live("A");
    world->step(1.0f / 60.0f);
    EXPECT_EQ(calls, (Calls{"A.awake", "A.onEnable", "A.start", "A.fixedUpdate", "A.update", "A.lateUpdate"}));
}

TEST_F(Lifecycle, ActivationWalksParentFirstAndDeactivationDisablesTheSubtree) {
    SceneObject& parent = live("P", nullptr, false);
    live("C", &parent);
    EXPECT_TRUE(calls.empty()) << "nothing runs under an inactive parent";
    parent.setActive(true);
    EXPECT_EQ(calls, (Calls{"P.awake", "P.onEnable", "C.awake", "C.onEnable"}));
    calls.clear();
    parent.setActive(false);
    EXPECT_EQ(calls, (Calls{"P.onDisable", "C.onDisable"}));
    calls.clear();
    parent.setActive(true);
    EXPECT_EQ(calls, (Calls{"P.onEnable", "C.onEnable"})) << "awake runs once";
}

TEST_F(Lifecycle, ChildInactiveOnItsOwnStaysOffWhenTheParentComesOn) {
    SceneObject& parent = live("P", nullptr, false);
    SceneObject& child = live("C", &parent, false);
    // Only the parent's own flag changes here. The child's flag is still off, and being active in
    // the hierarchy takes both.
    parent.setActive(true);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_EQ(calls, (Calls{"P.awake", "P.onEnable"}));
}

TEST_F(Lifecycle, DisabledBehaviourAwakesButGetsNoUpdates) {
    auto o = world->createDetached("A");
    Recorder& r = add(*o, "A");
    // Disabled while still detached, so attaching runs awake but neither onEnable nor start.
    r.setEnabled(false);
    world->attach(std::move(o));
    frames(2);
    EXPECT_EQ(calls, (Calls{"A.awake"}));
    calls.clear();
    // start was held back along with the updates, so it runs in the first frame after enabling,
    // although awake ran frames earlier.
    r.setEnabled(true);
    world->step(1.0f / 60.0f);
    EXPECT_EQ(calls, (Calls{"A.onEnable", "A.start", "A.fixedUpdate", "A.update", "A.lateUpdate"}));
}

TEST_F(Lifecycle, DestroyHappensAtTheEndOfTheFrame) {
    SceneObject& o = live("A");
    engine::Ref<SceneObject> ref(&o);
    world->step(1.0f / 60.0f);
    calls.clear();
    // destroy() only schedules the removal. Calling endOfFrame() directly, rather than step(),
    // carries it out without any update calls getting into the list.
    world->destroy(o);
    EXPECT_TRUE(ref) << "still there until the frame ends";
    world->endOfFrame();
    EXPECT_FALSE(ref) << "a destroyed object reads as missing";
    EXPECT_EQ(calls, (Calls{"A.onDisable", "A.onDestroy"}));
}

TEST_F(Lifecycle, ObjectsBornInAFrameStartInTheNext) {
    live("A");
    world->step(1.0f / 60.0f);
    calls.clear();
    live("B");
    world->step(1.0f / 60.0f);
    // B's start comes before any update of the frame.
    ASSERT_GE(calls.size(), 4u);
    // live() has already recorded B.awake and B.onEnable at 0 and 1, so index 2 is the first call
    // made by the step itself.
    EXPECT_EQ(calls[2], "B.start");
}

TEST_F(Lifecycle, InactiveObjectsCostNothingPerFrame) {
    for (int i = 0; i < 50; ++i) live("off" + std::to_string(i), nullptr, false);
    calls.clear();
    frames(3);
    EXPECT_TRUE(calls.empty());
}

TEST_F(Lifecycle, TimeScaleZeroFreezesFixedStepsButUpdatesStillRun) {
    live("A");
    world->step(1.0f / 60.0f);
    calls.clear();
    world->time().setTimeScale(0);
    // Compared exactly, without a tolerance: at scale zero a frame must add nothing at all to game
    // time.
    double before = world->time().timePrecise();
    frames(5);
    EXPECT_EQ(world->time().timePrecise(), before);
    EXPECT_EQ(world->time().deltaTime(), 0.0f);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "A.update"), 5);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "A.fixedUpdate"), 0);
}

TEST_F(Lifecycle, ExceptionInAnUpdateIsLoggedAndPlayGoesOn) {
    struct Throws : engine::Behaviour {
        void update() override { throw std::runtime_error("boom"); }
    };
    world->createObject("T").addComponent<Throws>();
    live("A");
    // T throws in both frames, yet A must still get its update in each, which makes two.
    frames(2);
    EXPECT_TRUE(loggedContaining("boom"));
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "A.update"), 2);
}

TEST_F(Lifecycle, InstantiateCopiesFieldsAndPointsInnerReferencesAtTheCopies) {
    struct Holder : engine::Behaviour {
        engine::Ref<SceneObject> inner;
        engine::Ref<SceneObject> outer;
        int value = 0;
        // Names all three fields to the type system; the checks below expect each of them to reach
        // the copy.
        static void reflect(engine::TypeBuilder<Holder>& t) {
            t.name("Holder")
                .base<engine::Behaviour>()
                .field("inner", &Holder::inner)
                .field("outer", &Holder::outer)
                .field("value", &Holder::value);
        }
    };
    SceneObject& elsewhere = world->createObject("Elsewhere");
    SceneObject& original = world->createObject("Original");
    SceneObject& child = world->createObject("Child", &original);
    auto& h = original.addComponent<Holder>();
    h.inner = &child;
    h.outer = &elsewhere;
    h.value = 7;
    SceneObject* copy = world->instantiate(original);
    ASSERT_NE(copy, nullptr);
    auto* hc = copy->getComponent<Holder>();
    ASSERT_NE(hc, nullptr);
    EXPECT_EQ(hc->value, 7);
    // inner pointed into the copied tree, so it must now mean the copy's own first child and not
    // the original's. outer pointed outside that tree and has to stay as it was.
    EXPECT_EQ(hc->inner.get(), copy->child(0));
    EXPECT_EQ(hc->outer.get(), &elsewhere);
    EXPECT_EQ(copy->name(), "Original(Clone)");
}

TEST_F(Lifecycle, FindsOnlyActiveObjectsByNameAndTag) {
    SceneObject& a = world->createObject("Thing");
    a.setTag("Target");
    // The inactive object has the same name and tag and was created first, so a search that
    // ignored activity could return it instead of b.
    a.setActive(false);
    SceneObject& b = world->createObject("Thing");
    b.setTag("Target");
    EXPECT_EQ(world->find("Thing"), &b);
    EXPECT_EQ(world->findWithTag("Target"), &b);
    b.setActive(false);
    EXPECT_EQ(world->find("Thing"), nullptr);
    EXPECT_EQ(world->findWithTag("Target"), nullptr);
}

}  // namespace
