/*
 * Plays animation clips on a live world and checks the values they write, the events they fire and
 * when they stop. The make() helper configures a player while it is detached, attaches it, and
 * then adds a child with a Gauge, a component whose reflected fields the curves drive by name.
 * Each test advances time with world->step and reads the result from the gauge, the transform or
 * the player's own state. Paths and clip names that cannot be resolved are checked through the
 * warnings in the log.
 */
#include "engine/components/animation.h"

#include <functional>
#include <string>
#include <vector>

#include "support/world_fixture.h"

namespace {

using engine::Animation;
using engine::AnimationClip;
using engine::AnimationCurve;
using engine::AnimationWrapMode;
using engine::Keyframe;
using engine::LogLevel;
using engine::SceneObject;
using engine::Vec3;

// Something for curves to drive and events to call.
class Gauge : public engine::Component {
public:
    float counter = 3;
    engine::Color tint;
    // Two elements, so that points.1.y can be driven while points.5.x is past the end.
    std::vector<Vec3> points{Vec3(0), Vec3(0)};
    std::string label;
    std::vector<int> hits;

    float level() const { return m_level; }
    // Exposed below as a property, so a curve on "level" writes through this function and not
    // straight to the member.
    void setLevel(float value) { m_level = value < 0 ? 0 : value; }
    void Hit(int value) { hits.push_back(value); }

    static void reflect(engine::TypeBuilder<Gauge>& t) {
        t.name("Gauge")
            .field("counter", &Gauge::counter)
            .field("tint", &Gauge::tint)
            .field("points", &Gauge::points)
            .field("label", &Gauge::label)
            .property("level", &Gauge::level, &Gauge::setLevel)
            .op("Hit", &Gauge::Hit);
    }

private:
    float m_level = 0;
};

AnimationCurve curve(std::string path, std::string component, std::string field, std::vector<Keyframe> keys) {
    return {std::move(path), std::move(component), std::move(field), std::move(keys)};
}

class AnimationTest : public covert_test::WorldFixture {
protected:
    AnimationTest() {
        types.add<Gauge>();
        makeWorld();
    }

    // "Intro" with the player, and its child "Counter" with a gauge; live
    // after `configure`.
    Animation& make(const std::function<void(Animation&)>& configure) {
        // The player is configured while detached because attaching makes it live, and a clip set
        // to play automatically starts then. The child comes afterwards, so a curve's target need
        // not exist when its clip starts. Tests that call this in a loop add another Intro each
        // time; gauge points to the newest.
        auto root = world->createDetached("Intro");
        auto& player = root->addComponent<Animation>();
        configure(player);
        SceneObject& live = world->attach(std::move(root));
        gauge = &world->createObject("Counter", &live).addComponent<Gauge>();
        return player;
    }

    int warningsContaining(const std::string& part) const {
        int n = 0;
        for (const auto& e : log.entries())
            if (e.level == LogLevel::Warning && e.text.find(part) != std::string::npos) ++n;
        return n;
    }

    Gauge* gauge = nullptr;
};

TEST_F(AnimationTest, CurveDrivesAFloatOfAChildAndStopsAtTheEnd) {
    Animation& player = make([](Animation& a) {
        a.clips = {
            {"Count", 3.0f, AnimationWrapMode::Once, {curve("Counter", "Gauge", "counter", {{0, 3}, {3, 0}})}, {}}};
        a.clip = "Count";
    });
    EXPECT_TRUE(player.IsPlaying("Count"));

    std::vector<float> seen;
    // The curve falls from 3 to 0 over 3 s, so each step of 0.75 s takes off 0.75. The fourth step
    // lands exactly on the end: the last value is written before the clip stops.
    for (int i = 0; i < 4; ++i) {
        world->step(0.75f);
        seen.push_back(gauge->counter);
    }
    EXPECT_EQ(seen, (std::vector<float>{2.25f, 1.5f, 0.75f, 0.0f}));
    EXPECT_FALSE(player.isPlaying);
    EXPECT_EQ(player.playingClip, "");

    gauge->counter = 7;  // stopped: the field is the game's again
    world->step(0.5f);
    EXPECT_FLOAT_EQ(gauge->counter, 7.0f);
}

TEST_F(AnimationTest, WrapModesRepeatOrHold) {
    struct Case {
        AnimationWrapMode mode;
        std::vector<float> values;  // after each step of 0.25 s
        bool playingAfter;
    };
    // The clip lasts 1 s, so the fourth step reaches its end exactly. There Loop is already back
    // at 0, while PingPong shows 10 and turns round to 7.5 on the fifth step. Once and
    // ClampForever give the same values and differ only in whether the player still counts as
    // playing.
    const Case cases[] = {
        {AnimationWrapMode::Once, {2.5f, 5, 7.5f, 10, 10, 10}, false},
        {AnimationWrapMode::Loop, {2.5f, 5, 7.5f, 0, 2.5f, 5}, true},
        {AnimationWrapMode::PingPong, {2.5f, 5, 7.5f, 10, 7.5f, 5}, true},
        {AnimationWrapMode::ClampForever, {2.5f, 5, 7.5f, 10, 10, 10}, true},
    };
    for (const Case& c : cases) {
        Animation& player = make([&](Animation& a) {
            a.clips = {{"Fill", 1.0f, c.mode, {curve("Counter", "Gauge", "counter", {{0, 0}, {1, 10}})}, {}}};
            a.clip = "Fill";
        });
        std::vector<float> seen;
        for (size_t i = 0; i < c.values.size(); ++i) {
            world->step(0.25f);
            seen.push_back(gauge->counter);
        }
        // Exact comparison works here because quarter-second steps add up without rounding in a
        // float.
        EXPECT_EQ(seen, c.values) << "wrap mode " << int(c.mode);
        EXPECT_EQ(player.isPlaying, c.playingAfter) << "wrap mode " << int(c.mode);
    }
}

TEST_F(AnimationTest, FieldPathsReachPartsRecordsArraysPropertiesAndTransforms) {
    struct Case {
        std::string component;
        std::string field;
        std::function<float(SceneObject&, Gauge&)> read;  // empty: the path is an error
        std::string error;
    };
    // The curve has a single key of 40, so any time in the clip gives that value. A case without a
    // reader expects its path to be refused with the given message.
    const Case cases[] = {
        {"Gauge", "tint.a", [](SceneObject&, Gauge& g) { return g.tint.a; }, ""},
        {"Gauge", "points.1.y", [](SceneObject&, Gauge& g) { return g.points[1].y; }, ""},
        {"Gauge", "level", [](SceneObject&, Gauge& g) { return g.level(); }, ""},
        {"Transform", "localEulerAngles.y", [](SceneObject& o, Gauge&) { return o.transform().localEulerAngles().y; },
         ""},
        {"Transform", "localPosition.z", [](SceneObject& o, Gauge&) { return o.transform().localPosition().z; }, ""},
        {"Gauge", "missing", {}, "Gauge has no field \"missing\""},
        {"Gauge", "tint.q", {}, "\"q\" is not a part of a colour"},
        {"Gauge", "points.5.x", {}, "index 5 is past the end"},
        {"Gauge", "label", {}, "string is not a float"},
        {"Light", "intensity", {}, "/Intro/Counter has no Light"},
        {"Transform", "rotation.y", {}, "Transform has no channel \"rotation\""},
    };
    for (const Case& c : cases) {
        make([&](Animation& a) {
            a.clips = {{"Set",
                        1.0f,
                        AnimationWrapMode::ClampForever,
                        {curve("Counter", c.component, c.field, {{0, 40}})},
                        {}}};
            a.clip = "Set";
        });
        // Two steps, so that a path that fails on each of them is still expected to warn just
        // once.
        world->step(0.1f);
        world->step(0.1f);
        SceneObject& target = gauge->object();
        if (c.read) {
            EXPECT_NEAR(c.read(target, *gauge), 40.0f, 1e-4f) << c.component << "." << c.field;
        } else {
            EXPECT_EQ(warningsContaining(c.error), 1) << c.component << "." << c.field;
        }
    }
}

TEST_F(AnimationTest, DoorClipsSwitchAndARunningClipIsNotRestarted) {
    Animation& door = make([](Animation& a) {
        a.playAutomatically = false;
        a.clips = {{"Open",
                    1.0f,
                    AnimationWrapMode::Once,
                    {curve("", "Transform", "localEulerAngles.y", {{0, 0}, {1, 90}})},
                    {}},
                   {"Close",
                    1.0f,
                    AnimationWrapMode::Once,
                    {curve("", "Transform", "localEulerAngles.y", {{0, 90}, {1, 0}})},
                    {}}};
    });
    auto angle = [&] { return door.transform().localEulerAngles().y; };

    EXPECT_TRUE(door.Play("Open"));
    world->step(0.5f);
    EXPECT_TRUE(door.Play("Open"));  // asked again while opening
    world->step(0.25f);
    EXPECT_NEAR(angle(), 67.5f, 1e-3f);
    world->step(0.5f);
    EXPECT_NEAR(angle(), 90.0f, 1e-3f);
    EXPECT_FALSE(door.isPlaying);

    EXPECT_TRUE(door.Play("Close"));
    // Closing runs from 90 down to 0, so a quarter of the way gives 67.5 again.
    world->step(0.25f);
    EXPECT_NEAR(angle(), 67.5f, 1e-3f);

    // A name with no clip returns false, warns once for both calls and leaves the running clip
    // playing.
    EXPECT_FALSE(door.Play("Slam"));
    EXPECT_FALSE(door.Play("Slam"));
    EXPECT_TRUE(door.IsPlaying("Close"));
    EXPECT_EQ(warningsContaining("Animation on /Intro: no clip \"Slam\""), 1);
}

TEST_F(AnimationTest, ClipEventsCallOperationsInTimeOrder) {
    // The events are listed out of time order on purpose: 1.5, 0 and 2 must fire as 0, 1.5 and 2.
    make([](Animation& a) {
        a.clips = {{"Cut",
                    2.0f,
                    AnimationWrapMode::Once,
                    {},
                    {{1.5f, "Gauge", "Hit", "3"}, {0.0f, "Gauge", "Hit", "1"}, {2.0f, "Gauge", "Hit", "4"}}}};
        a.clip = "Cut";
    });
    // The events are on the player's own object; give it the gauge there.
    Gauge& own = gauge->object().parent()->addComponent<Gauge>();
    // The gauge was added after the player went live and still receives the event at time 0, so
    // that event fires in the first step and not when play begins.
    world->step(1.0f);
    EXPECT_EQ(own.hits, (std::vector<int>{1}));
    world->step(5.0f);  // past the end: the last events fire once, then it stops
    EXPECT_EQ(own.hits, (std::vector<int>{1, 3, 4}));
    world->step(1.0f);
    EXPECT_EQ(own.hits, (std::vector<int>{1, 3, 4}));
}

}  // namespace
