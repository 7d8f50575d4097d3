/*
 * Checks the registry that a world keeps per component type: which components a pass over it sees,
 * and in what order. The tests build small trees through add(), change them by enabling,
 * activating or destroying, and compare the labels a pass reads with an expected list. A pass goes
 * by index and may meet null holes where components have left, so it has to test each entry before
 * using it.
 */
#include <functional>
#include <string>
#include <vector>

#include "support/world_fixture.h"

namespace {

using engine::SceneObject;

class Served : public engine::Component {
public:
    std::string label;
};
class ServedToo final : public Served {};
class Other final : public engine::Component {};

class Registries : public covert_test::WorldFixture {
protected:
    Registries() { makeWorld(); }

    template <class T = Served>
    T& add(SceneObject& o, std::string label) {
        T& c = o.addComponent<T>();
        c.label = std::move(label);
        return c;
    }

    // The labels a pass over the registry sees, holes skipped.
    std::vector<std::string> seen() {
        std::vector<std::string> out;
        auto& r = world->registry<Served>();
        for (size_t i = 0; i < r.size(); ++i)
            if (Served* s = r.at(i)) out.push_back(s->label);
        return out;
    }
    using Labels = std::vector<std::string>;
};

TEST_F(Registries, FollowTheLifecycleInTheOrderComponentsWereEnabled) {
    // Asking for the registry before any component exists makes it follow each change from the
    // start, so its order is that of enabling. The next test asks late and gets tree order
    // instead.
    world->registry<Served>();
    SceneObject& a = world->createObject("A");
    SceneObject& b = world->createObject("B");
    SceneObject& child = world->createObject("Child", &a);
    Served& sa = add(a, "a");
    add<ServedToo>(b, "b (derived)");
    add(child, "child");
    // Not derived from Served, so it must not show up in the labels, while ServedToo must.
    b.addComponent<Other>();
    EXPECT_EQ(seen(), (Labels{"a", "b (derived)", "child"}));

    struct Step {
        const char* name;
        std::function<void()> change;
        Labels expected;
    };
    // Each step starts from the state the one before left, so the order matters: with b, child, a
    // listed, deactivating a takes out a and its child and leaves only b.
    const Step steps[] = {
        {"disabling a component removes it", [&] { sa.setEnabled(false); }, {"b (derived)", "child"}},
        {"enabling it again appends it", [&] { sa.setEnabled(true); }, {"b (derived)", "child", "a"}},
        {"deactivating a parent removes its subtree", [&] { a.setActive(false); }, {"b (derived)"}},
        {"reactivating brings the subtree back, parent first",
         [&] { a.setActive(true); },
         {"b (derived)", "a", "child"}},
        {"destroying an object removes it at once",
         [&] {
             world->destroy(b);
             world->endOfFrame();
         },
         {"a", "child"}},
        {"destroying a component removes it",
         [&] {
             world->destroy(sa);
             world->endOfFrame();
         },
         {"child"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.change();
        EXPECT_EQ(seen(), s.expected);
        // count() leaves holes out and so must match the labels after each step, while size() may
        // be larger until compaction.
        EXPECT_EQ(world->registry<Served>().count(), s.expected.size());
    }
    frames(1);
    EXPECT_EQ(world->registry<Served>().size(), 1u) << "holes are compacted at the end of the frame";
}

TEST_F(Registries, MadeLateStartsWithWhatIsEnabledInTreeOrder) {
    SceneObject& a = world->createObject("A");
    SceneObject& off = world->createObject("Off");
    SceneObject& b = world->createObject("B", &a);
    add(b, "b");
    add(off, "off");
    add(a, "a");
    add(a, "a disabled").setEnabled(false);
    off.setActive(false);
    // This is the first request for the registry, so it is filled from the tree: A before its
    // child B, although b was added first.
    EXPECT_EQ(seen(), (Labels{"a", "b"}));
}

// What a pass must survive: a component it visits switching another off
// (a hole, skipped) and one on (appended, visited by the same pass).
class Switcher final : public engine::Behaviour {
public:
    // Both pointers must be set before the first frame, since update() uses them unchecked.
    Served* off = nullptr;
    Served* on = nullptr;
    void update() override {
        auto& r = world().registry<Served>();
        // size() is read again each round because enabling a component inside the loop appends to
        // the registry. With first and second listed, visiting first turns second into a hole and
        // adds late behind it, so the pass skips one and still reaches the other.
        for (size_t i = 0; i < r.size(); ++i) {
            Served* s = r.at(i);
            if (!s) continue;
            visited.push_back(s->label);
            if (s->label == "first") {
                off->setEnabled(false);
                on->setEnabled(true);
            }
        }
    }
    std::vector<std::string> visited;
};

TEST_F(Registries, APassSeesChangesMadeDuringIt) {
    SceneObject& o = world->createObject("O");
    add(o, "first");
    Served& second = add(o, "second");
    Served& late = add(o, "late");
    late.setEnabled(false);
    Switcher& sw = o.addComponent<Switcher>();
    sw.off = &second;
    sw.on = &late;
    frames(1);
    EXPECT_EQ(sw.visited, (Labels{"first", "late"}));
}

}  // namespace
