/*
 * Checks that reflected fields and operations can be found by name, written from JSON, read back,
 * copied, bound to events and invoked. Test components declare their members in static reflect
 * functions, and the Reflection fixture builds a small world of named objects around one Sample.
 * Its write and read helpers go through writeField and readField, with Context turning reference
 * strings into objects and judging asset names. Most tests are tables whose rows run in order on
 * that same Sample, so a row can see what earlier rows left behind. The test of derived types
 * needs no world and uses Plain and Fancy directly.
 */
#include "engine/reflect/type.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/scene_event.h"
#include "engine/scene/scene_object.h"
#include "support/world_fixture.h"

namespace {

using engine::Json;
using engine::Ref;
using engine::SceneObject;

enum class Alert { Quiet = 0, Watch = 1, Alarm = 2 };
// With no list of names there is nothing to check a number against, so the tests can write 7 and
// read 7 back although First is the sole enumerator.
enum class Untold { First };  // no names: integers only

}  // namespace

// A specialisation of an engine template has to stand outside the unnamed namespace, which is why
// that namespace is closed above and reopened below. It must also come before the code that
// describes an Alert field, or the general template would be used first. These names decide what a
// write accepts: "Alarm" and 1 fit, "Panic" and 9 do not.
template <>
struct engine::EnumNames<Alert> {
    static std::vector<std::pair<std::string, int>> names() { return {{"Quiet", 0}, {"Watch", 1}, {"Alarm", 2}}; }
};

namespace {

// A plain record, not a component: it has no identity in the world and is reached only through the
// fields level and levels of Sample. Its goal lets the tests follow a reference nested inside a
// record and inside an array of records.
struct Level {
    std::string name;
    float time = 0;
    Ref<SceneObject> goal;
    static void reflect(engine::RecordBuilder<Level>& t) {
        t.name("Level").field("name", &Level::name).field("time", &Level::time).field("goal", &Level::goal);
    }
};

// Serves both as something a component reference can point to and as the receiver of an event
// call; hits shows how often the call ran.
class Target : public engine::Behaviour {
public:
    int hits = 0;
    void Hit() { ++hits; }
    static void reflect(engine::TypeBuilder<Target>& t) {
        t.name("Target").base<engine::Behaviour>().field("hits", &Target::hits).op("Hit", &Target::Hit);
    }
};

// One field of every kind and one operation of every argument kind.
class Sample : public engine::Behaviour {
public:
    bool flag = false;
    int count = 0;
    float speed = 0;
    std::string label;
    engine::Vec2 size{0};
    engine::Vec3 offset{0};
    engine::Vec4 rect{0};
    engine::Quat turn{1, 0, 0, 0};
    engine::Color tint{1, 1, 1, 1};
    Alert alert = Alert::Quiet;
    // Starts at 0, so the 7 written by the round-trip test cannot be mistaken for the default.
    Untold untold = Untold::First;
    Ref<SceneObject> goal;
    Ref<Target> target;
    engine::Sprite icon;
    engine::AudioClip sound;
    Level level;
    std::vector<int> slots;
    std::vector<Level> levels;
    engine::SceneEvent onDone;

    float fill() const { return m_fill; }
    // Keeps m_fill between 0 and 1. Reflection knows fill only as this getter and setter pair, so
    // a written 1.5 is stored and read back as 1.
    void setFill(float f) { m_fill = std::clamp(f, 0.0f, 1.0f); }

    // What the operations were last called with.
    std::string called;
    // This pointer, like called and tracked, is left out of reflect, so field copies and the
    // reference walk pass it by. The tests use it only to see which argument arrived.
    SceneObject* aimedAt = nullptr;
    Target* tracked = nullptr;

    void Ping() { called = "Ping"; }
    void SetFlag(bool on) { flag = on; }
    void Add(int n) { count += n; }
    void Scale(float f) { speed *= f; }
    void Rename(const std::string& to) { label = to; }
    void Raise(Alert a) { alert = a; }
    void Aim(SceneObject* at) { aimedAt = at; }
    void Track(Target* t) { tracked = t; }
    // The one operation here that returns a plain value, used to check that invoke passes a result
    // on.
    int Count() { return count; }
    // A coroutine: label changes only once the routine has been resumed after the wait, so calling
    // the operation does not by itself set it.
    engine::Routine Later() {
        co_await engine::Wait{1};
        label = "later";
    }

    // The strings given here are the names that JSON and the tests use, so renaming one breaks the
    // tables below. The call count(2) applies to the field just before it, levels, and must stay
    // directly behind it. The vector itself starts empty; the limit is met when an array is
    // written, where one or three entries are refused.
    static void reflect(engine::TypeBuilder<Sample>& t) {
        t.name("Sample")
            .base<engine::Behaviour>()
            .field("flag", &Sample::flag)
            .field("count", &Sample::count)
            .field("speed", &Sample::speed)
            .field("label", &Sample::label)
            .field("size", &Sample::size)
            .field("offset", &Sample::offset)
            .field("rect", &Sample::rect)
            .field("turn", &Sample::turn)
            .field("tint", &Sample::tint)
            .field("alert", &Sample::alert)
            .field("untold", &Sample::untold)
            .field("goal", &Sample::goal)
            .field("target", &Sample::target)
            .field("icon", &Sample::icon)
            .field("sound", &Sample::sound)
            .field("level", &Sample::level)
            .field("slots", &Sample::slots)
            .field("levels", &Sample::levels)
            .count(2)
            .field("onDone", &Sample::onDone)
            .property("fill", &Sample::fill, &Sample::setFill)
            .op("Ping", &Sample::Ping)
            .op("SetFlag", &Sample::SetFlag)
            .op("Add", &Sample::Add)
            .op("Scale", &Sample::Scale)
            .op("Rename", &Sample::Rename)
            .op("Raise", &Sample::Raise)
            .op("Aim", &Sample::Aim)
            .op("Track", &Sample::Track)
            .op("Count", &Sample::Count)
            .op("Later", &Sample::Later);
    }

private:
    float m_fill = 0;
};

// Base half of the hiding test. Its level is an int while the one in Fancy is a string, so the
// kind of the field found tells which declaration won.
class Plain : public engine::Behaviour {
public:
    int level = 1;
    int gone = 0;
    std::string went;
    void Go() { went = "plain"; }
    static void reflect(engine::TypeBuilder<Plain>& t) {
        t.name("Plain")
            .base<engine::Behaviour>()
            .field("level", &Plain::level)
            .field("gone", &Plain::gone)
            .op("Go", &Plain::Go);
    }
};

// Redeclares a field and an operation of its base under the same names.
class Fancy : public Plain {
public:
    std::string level = "hard";
    // Go is not virtual, so which body runs depends on the operation that the type description
    // hands out. Both bodies write the same inherited went, which makes the choice visible.
    void Go() { went = "fancy"; }
    static void reflect(engine::TypeBuilder<Fancy>& t) {
        t.name("Fancy").base<Plain>().field("level", &Fancy::level).op("Go", &Fancy::Go);
    }
};

// References resolve by object name ("/Goal"); asset names starting with
// "missing" do not exist.
class Context final : public engine::ValueContext {
public:
    // Keeps references only, so the world and the registry must outlive this object.
    Context(engine::World& world, const engine::TypeRegistry& types) : m_world(world), m_types(types) {}
    SceneObject* resolveObject(std::string_view reference, std::string& error) override {
        // At most one leading slash is dropped: "/Goal" and "Goal" both look up "Goal". An empty
        // reference stays empty, because the offset is 1 only when a slash is there.
        std::string_view name = reference.substr(reference.starts_with('/') ? 1 : 0);
        if (SceneObject* o = m_world.find(name)) return o;
        // The message quotes the reference as it was written, slash included, and the tables below
        // compare that exact text. The string is touched only on failure.
        error = "no object \"" + std::string(reference) + "\"";
        return nullptr;
    }
    // The kind is ignored, so sprites and audio clips follow the same rule. Only the prefix
    // counts: "missing.png" is refused, "ui/star.png" passes.
    bool checkAsset(engine::ValueKind, std::string_view name, std::string& error) override {
        if (!name.starts_with("missing")) return true;
        error = "no asset \"" + std::string(name) + "\"";
        return false;
    }
    // Event calls name their component type as a string, and this is where such a name can be
    // looked up. "Nope" fails because the fixture adds only Target and Sample.
    const engine::TypeRegistry* registry() const override { return &m_types; }

private:
    engine::World& m_world;
    const engine::TypeRegistry& m_types;
};

class Reflection : public covert_test::WorldFixture {
protected:
    // Each object has a part in the tables: Goal is a plain reference target, Gunner carries the
    // Target, Bare has no component added so that a Target reference to it must fail, and Sample
    // carries the component under test. The context comes last because it binds to the world,
    // which has to exist by then.
    Reflection() {
        types.add<Target>();
        types.add<Sample>();
        makeWorld();
        goal = &world->createObject("Goal");
        gunner = &world->createObject("Gunner").addComponent<Target>();
        world->createObject("Bare");
        sample = &world->createObject("Sample").addComponent<Sample>();
        context = std::make_unique<Context>(*world, types);
    }

    const engine::ComponentType& type = engine::componentType<Sample>();

    // The name must be one of Sample's fields, since the result is dereferenced. The check is an
    // EXPECT because a fatal GoogleTest assertion cannot be used in a function that returns a
    // value; it prints the name that was not found.
    const engine::FieldDesc& field(const std::string& name) {
        const engine::FieldDesc* f = type.findField(name);
        EXPECT_NE(f, nullptr) << name;
        return *f;
    }
    // The field name is also passed as the start of the error path. A problem with the whole value
    // is therefore reported as "slots", and one with its second entry as "slots.1". An empty
    // result means the write was accepted.
    std::vector<engine::ValueError> write(const std::string& name, const Json& value) {
        std::vector<engine::ValueError> errors;
        engine::writeField(field(name), type.self(*sample), value, *context, name, errors);
        return errors;
    }
    Json read(const std::string& name) { return engine::readField(field(name), type.self(*sample)); }

    SceneObject* goal = nullptr;
    Target* gunner = nullptr;
    Sample* sample = nullptr;
    // Held by pointer because it can be built only after makeWorld. As a member of the derived
    // fixture it is destroyed before the inherited world and registry it refers to.
    std::unique_ptr<Context> context;
};

// Joins the errors one per line for failure messages, so that an unexpected error shows its path
// and text and not just a count.
std::string describe(const std::vector<engine::ValueError>& errors) {
    std::string out;
    for (const auto& e : errors) out += e.field + ": " + e.message + "\n";
    return out;
}

TEST_F(Reflection, FieldsOfEveryKindAreWrittenAndReadByName) {
    struct Case {
        const char* field;
        Json written;
        Json readBack;
    };
    // Written and expected back in the same form, so it covers a string, a number and a reference
    // inside one record.
    const Json level = {{"name", "roof"}, {"time", 12.5}, {"goal", "/Goal"}};
    // Row order matters. The row that writes only the name "yard" expects time 12.5 and the goal
    // from the full record written just before it, while "cellar" goes into a new array entry and
    // so reads back Level's defaults. The fractions, such as 12.5 and 0.25, are exact in binary,
    // so passing through a float does not disturb the equality check. A colour given as six hex
    // digits or three numbers gets alpha 1.
    const Case cases[] = {
        {"flag", true, true},
        {"count", 7, 7},
        {"count", 3.0, 3},  // a whole number written with a point is still an integer
        {"count", 2147483647, 2147483647},
        {"count", -2147483648LL, -2147483648LL},
        {"speed", 2.5, 2.5},
        {"speed", -4, -4.0},
        {"label", "hello", "hello"},
        {"size", {1, 2}, {1, 2}},
        {"offset", {1, -2, 3.5}, {1, -2, 3.5}},
        {"rect", {0, 0, 4, 3}, {0, 0, 4, 3}},
        {"turn", {0, 0, 0, 2}, {0, 0, 0}},  // four numbers are a quaternion, normalised
        {"tint", "#FFFFFF", {1, 1, 1, 1}},
        {"tint", "#00000000", {0, 0, 0, 0}},
        {"tint", {0.5, 0.25, 0}, {0.5, 0.25, 0, 1}},
        {"alert", "Alarm", "Alarm"},
        {"alert", 1, "Watch"},
        {"untold", 7, 7},
        {"goal", "/Goal", "/Goal"},
        {"goal", nullptr, nullptr},
        {"target", "/Gunner", "/Gunner"},  // a component reads back as its object's path
        {"icon", "ui/star.png", "ui/star.png"},
        {"icon", nullptr, nullptr},
        {"sound", "sfx/shot.wav", "sfx/shot.wav"},
        {"level", level, level},
        {"level", {{"name", "yard"}}, {{"name", "yard"}, {"time", 12.5}, {"goal", "/Goal"}}},  // the rest stays
        {"slots", {3, 1, 2}, {3, 1, 2}},
        {"slots", Json::array(), Json::array()},
        {"levels", {level, {{"name", "cellar"}}}, {level, {{"name", "cellar"}, {"time", 0.0}, {"goal", nullptr}}}},
        {"fill", 1.5, 1.0},  // through the setter, which clamps
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.written.dump());
        auto errors = write(c.field, c.written);
        EXPECT_TRUE(errors.empty()) << describe(errors);
        EXPECT_EQ(read(c.field), c.readBack);
    }
    // Looks at the pointers themselves, not at their JSON form. The last goal row wrote null,
    // whereas level.goal still points to Goal because the partial write of level did not mention
    // it.
    EXPECT_EQ(sample->goal.get(), nullptr);
    EXPECT_EQ(sample->target.get(), gunner);
    EXPECT_EQ(sample->level.goal.get(), goal);

    // Three numbers are angles in degrees. They are stored as a quaternion and converted back on
    // reading, so the comparison needs a tolerance. In the four-number form the real part comes
    // last: {0, 0, 0, 2} normalises to no rotation and reads back as three zeros.
    ASSERT_TRUE(write("turn", {0, 90, 0}).empty());
    Json euler = read("turn");
    EXPECT_NEAR(euler[0].get<double>(), 0, 1e-3);
    EXPECT_NEAR(euler[1].get<double>(), 90, 1e-3);
    EXPECT_NEAR(euler[2].get<double>(), 0, 1e-3);
}

TEST_F(Reflection, AValueThatDoesNotFitIsRefusedAndLeavesTheFieldAsItWas) {
    struct Case {
        const char* field;
        Json written;
        const char* message;
    };
    // The integer rows sit just past both ends of int: 2147483647 fits and 2147483648 does not.
    // The largest unsigned 64-bit value is listed because a careless signed conversion would turn
    // it into -1, which would fit. A whole number like 1e20 gets as far as the range check, while
    // 2.5 already fails as the wrong kind. Enums are stricter than int fields: 1.0 is refused for
    // alert although 3.0 is accepted for count.
    const Case cases[] = {
        {"flag", 1, "expected bool, found an integer"},
        {"count", 2.5, "expected int, found a number"},
        {"count", "3", "expected int, found a string"},
        {"count", 2147483648LL, "integer out of range"},
        {"count", -2147483649LL, "integer out of range"},
        {"count", 18446744073709551615ULL, "integer out of range"},
        {"count", 1e20, "integer out of range"},
        {"speed", "fast", "expected float, found a string"},
        {"speed", nullptr, "expected float, found null"},
        {"label", 5, "expected string, found an integer"},
        {"size", {1, 2, 3}, "expected vector2, found an array"},
        {"offset", {1, 2}, "expected vector3, found an array"},
        {"offset", {1, "2", 3}, "expected vector3, found an array"},
        {"offset", {{"x", 1}}, "expected vector3, found an object"},
        {"rect", {1, 2, 3}, "expected vector4, found an array"},
        {"turn", {1, 2}, "expected rotation, found an array"},
        {"tint", "#GG0000", "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\""},
        {"tint", "red", "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\""},
        {"tint", {1, 1}, "expected colour, found an array"},
        {"alert", "Panic", "\"Panic\" is not a value of Alert"},
        {"alert", 9, "9 is not a value of Alert"},
        {"alert", 1.0, "expected Alert, found a number"},
        {"goal", "/Nowhere", "no object \"/Nowhere\""},
        {"goal", 4, "expected object, found an integer"},
        {"target", "/Bare", "/Bare has no Target"},
        {"icon", "missing.png", "no asset \"missing.png\""},
        {"icon", 3, "expected sprite, found an integer"},
        {"sound", true, "expected audio clip, found a boolean"},
        {"level", {1, 2}, "expected Level, found an array"},
        {"slots", 3, "expected array of int, found an integer"},
        {"fill", "full", "expected float, found a string"},
    };
    // Gives these fields values other than their defaults first. Otherwise a refused write that
    // reset the field to null or to Quiet would go unnoticed.
    ASSERT_TRUE(write("goal", "/Goal").empty());
    ASSERT_TRUE(write("target", "/Gunner").empty());
    ASSERT_TRUE(write("icon", "ui/star.png").empty());
    ASSERT_TRUE(write("alert", "Watch").empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.written.dump());
        Json before = read(c.field);
        auto errors = write(c.field, c.written);
        // Fatal, because the next lines index the first error. Exactly one is expected, so a
        // single bad value must not be reported twice.
        ASSERT_EQ(errors.size(), 1u) << describe(errors);
        EXPECT_EQ(errors[0].field, c.field);
        EXPECT_EQ(errors[0].message, c.message);
        EXPECT_EQ(read(c.field), before);
    }
}

// Inside records and arrays the entries that fit are written, so the
// problem must say which entry it was.
TEST_F(Reflection, AProblemInsideARecordOrArrayNamesItsPath) {
    struct Case {
        const char* field;
        Json written;
        const char* path;
        const char* message;
    };
    // Each row holds exactly one problem. In {1, "two", 3} only index 1 is wrong, hence "slots.1";
    // in levels the second record's goal gives "levels.1.goal". The three empty objects would each
    // be a valid Level, so only their number is at fault, and the path then stops at the array.
    const Case cases[] = {
        {"level", {{"speed", 1}}, "level.speed", "unknown field of Level"},
        {"level", {{"time", "late"}}, "level.time", "expected float, found a string"},
        {"slots", {1, "two", 3}, "slots.1", "expected int, found a string"},
        {"levels", {{{"name", "a"}}, {{"goal", "/Nowhere"}}}, "levels.1.goal", "no object \"/Nowhere\""},
        {"levels", {{{"name", "a"}}}, "levels", "needs exactly 2 entries, found 1"},
        {"levels", {Json::object(), Json::object(), Json::object()}, "levels", "needs exactly 2 entries, found 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.written.dump());
        auto errors = write(c.field, c.written);
        ASSERT_EQ(errors.size(), 1u) << describe(errors);
        EXPECT_EQ(errors[0].field, c.path);
        EXPECT_EQ(errors[0].message, c.message);
    }
}

TEST_F(Reflection, AnEventBindsItsCallsAndRunsThemInOrder) {
    // Together the calls cover several argument kinds: none, an integer, an enumerator by name, an
    // object, a component and null. Aim is bound twice, to Goal and then to null, so the order of
    // the calls decides what aimedAt holds at the end.
    const Json calls = {
        {{"target", "/Gunner"}, {"component", "Target"}, {"op", "Hit"}},
        {{"target", "/Sample"}, {"component", "Sample"}, {"op", "Add"}, {"arg", 3}},
        {{"target", "/Sample"}, {"component", "Sample"}, {"op", "Raise"}, {"arg", "Alarm"}},
        {{"target", "/Sample"}, {"component", "Sample"}, {"op", "Aim"}, {"arg", "/Goal"}},
        {{"target", "/Sample"}, {"component", "Sample"}, {"op", "Track"}, {"arg", "/Gunner"}},
        {{"target", "/Sample"}, {"component", "Sample"}, {"op", "Aim"}, {"arg", nullptr}},
    };
    auto errors = write("onDone", calls);
    ASSERT_TRUE(errors.empty()) << describe(errors);

    sample->onDone.invoke();
    EXPECT_EQ(gunner->hits, 1);
    EXPECT_EQ(sample->count, 3);
    EXPECT_EQ(sample->alert, Alert::Alarm);
    EXPECT_EQ(sample->aimedAt, nullptr);  // the last call aimed at nothing
    EXPECT_EQ(sample->tracked, gunner);

    // Reading back is not a plain echo of what was written: "Alarm" returns as 2, and a null
    // argument is left out altogether. Those two calls are therefore checked by their arg and not
    // compared whole.
    Json back = read("onDone");
    ASSERT_EQ(back.size(), calls.size());
    EXPECT_EQ(back[0], calls[0]);
    EXPECT_EQ(back[2]["arg"], 2) << "an enumerator is bound as its value";
    EXPECT_EQ(back[3], calls[3]);
    EXPECT_EQ(back[4], calls[4]);
    EXPECT_FALSE(back[5].contains("arg"));
}

TEST_F(Reflection, AnEventCallThatCannotBeBoundSaysWhy) {
    // Builds a call on Sample's own component, so that the operation or its argument is the only
    // thing that can be wrong. A null arg, the default, leaves the member out entirely.
    auto call = [](const char* op, Json arg = Json()) {
        Json c = {{"target", "/Sample"}, {"component", "Sample"}, {"op", op}};
        if (!arg.is_null()) c["arg"] = std::move(arg);
        return c;
    };
    struct Case {
        const char* what;
        Json call;
        const char* path;
        const char* message;
    };
    const Case cases[] = {
        {"not an object", "Ping", "onDone.0", "expected a call object, found a string"},
        {"stray member",
         {{"target", "/Sample"}, {"component", "Sample"}, {"op", "Ping"}, {"when", 1}},
         "onDone.0.when",
         "unknown field of a call (use target, component, op, arg)"},
        {"no op",
         {{"target", "/Sample"}, {"component", "Sample"}},
         "onDone.0",
         "a call needs string members target, component and op"},
        {"missing target",
         {{"target", "/Nowhere"}, {"component", "Sample"}, {"op", "Ping"}},
         "onDone.0.target",
         "no object \"/Nowhere\""},
        {"unknown type",
         {{"target", "/Sample"}, {"component", "Nope"}, {"op", "Ping"}},
         "onDone.0.component",
         "unknown component type \"Nope\""},
        {"target lacks the type",
         {{"target", "/Goal"}, {"component", "Sample"}, {"op", "Ping"}},
         "onDone.0.component",
         "/Goal has no Sample"},
        {"unknown op", call("Jump"), "onDone.0.op", "Sample has no operation \"Jump\""},
        {"argument to none", call("Ping", 1), "onDone.0.arg", "Ping takes no argument"},
        {"bool", call("SetFlag", 1), "onDone.0.arg", "SetFlag takes a boolean"},
        {"int", call("Add", 1.5), "onDone.0.arg", "Add takes an integer"},
        {"float", call("Scale", "x"), "onDone.0.arg", "Scale takes a number"},
        {"string", call("Rename", 4), "onDone.0.arg", "Rename takes a string"},
        {"enum", call("Raise", "Panic"), "onDone.0.arg", "\"Panic\" is not a value of Alert"},
        {"object", call("Aim", 4), "onDone.0.arg", "Aim takes an object reference"},
        {"dangling object", call("Aim", "/Nowhere"), "onDone.0.arg", "no object \"/Nowhere\""},
        {"component", call("Track", "/Bare"), "onDone.0.arg", "/Bare has no Target"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The list holds a single call, which is why the paths in the table start with "onDone.0".
        // Json::array makes the wrapping explicit; a bare brace list with one JSON value could be
        // taken as a copy of that value.
        auto errors = write("onDone", Json::array({c.call}));
        ASSERT_EQ(errors.size(), 1u) << describe(errors);
        EXPECT_EQ(errors[0].field, c.path);
        EXPECT_EQ(errors[0].message, c.message);
    }
    // An event expects a list, so even an empty object is one error.
    EXPECT_TRUE(write("onDone", Json::object()).size() == 1u);
}

TEST_F(Reflection, OperationsTakeNoArgumentOrOneOfEachKind) {
    using engine::ParamKind;
    struct Case {
        const char* op;
        ParamKind param;
        // The initialisers below fill it in the order JSON value, scene object, component. An
        // operation that takes a reference leaves the JSON part null and uses the slot for its
        // kind.
        engine::OpArg arg;
        // Evaluated after the operation has run; the lambdas capture by reference and so see the
        // state at that moment.
        std::function<bool()> happened;
    };
    engine::Component* wrongKind = sample;  // a component that is not a Target
    // An enum parameter is reported as Int and receives the enumerator's value, 2 for Alarm. The
    // two Track rows must keep their order: the first sets tracked to gunner, so the null after
    // the second shows that a component of the wrong type arrives as null and is not cast blindly.
    const Case cases[] = {
        {"Ping", ParamKind::None, {}, [&] { return sample->called == "Ping"; }},
        {"SetFlag", ParamKind::Bool, {true}, [&] { return sample->flag; }},
        {"Add", ParamKind::Int, {4}, [&] { return sample->count == 4; }},
        {"Raise", ParamKind::Int, {2}, [&] { return sample->alert == Alert::Alarm; }},
        {"Rename", ParamKind::String, {"renamed"}, [&] { return sample->label == "renamed"; }},
        {"Aim", ParamKind::Object, {Json(), goal}, [&] { return sample->aimedAt == goal; }},
        {"Track", ParamKind::Component, {Json(), nullptr, gunner}, [&] { return sample->tracked == gunner; }},
        {"Track", ParamKind::Component, {Json(), nullptr, wrongKind}, [&] { return sample->tracked == nullptr; }},
        {"Scale", ParamKind::Float, {0.5}, [&] { return sample->speed == 5.0f; }},
    };
    // Scale multiplies and speed starts at 0, so it needs a starting value for its effect to show:
    // 10 times 0.5 gives 5.
    sample->speed = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        const engine::OpDesc* op = type.findOp(c.op);
        ASSERT_NE(op, nullptr);
        EXPECT_EQ(op->param, c.param);
        EXPECT_FALSE(op->isRoutine);
        engine::OpResult result = op->invoke(*sample, c.arg);
        EXPECT_TRUE(c.happened());
        // The operations in the table return nothing, which shows up as a null value in the
        // result.
        EXPECT_TRUE(result.value.is_null());
    }

    sample->count = 9;
    EXPECT_EQ(type.findOp("Count")->invoke(*sample, {}).value, 9) << "a returned value is handed back";

    const engine::OpDesc* later = type.findOp("Later");
    ASSERT_TRUE(later->isRoutine);
    engine::OpResult started = later->invoke(*sample, {});
    EXPECT_TRUE(started.routine.valid()) << "a routine is handed back for the caller to start";
    EXPECT_NE(sample->label, "later") << "and has not run yet";

    EXPECT_EQ(type.findOp("Jump"), nullptr);
    EXPECT_EQ(type.findField("jump"), nullptr);
}

TEST(ReflectionOfDerivedTypes, ADerivedFieldOrOperationHidesTheBaseOneOfTheSameName) {
    // The descriptions are fetched by type, without a registry, so neither class has to be added
    // to one.
    const engine::ComponentType& fancy = engine::componentType<Fancy>();
    const engine::ComponentType& plain = engine::componentType<Plain>();
    EXPECT_TRUE(fancy.isA(plain));
    EXPECT_FALSE(plain.isA(fancy));

    ASSERT_NE(fancy.findField("level"), nullptr);
    EXPECT_EQ(fancy.findField("level")->type->kind, engine::ValueKind::String);
    EXPECT_EQ(plain.findField("level")->type->kind, engine::ValueKind::Int);
    EXPECT_NE(fancy.findField("gone"), nullptr) << "the other base fields stay";

    Fancy f;
    // The component is a local object that belongs to no scene object; invoke needs only the
    // instance it is called on.
    fancy.findOp("Go")->invoke(f, {});
    EXPECT_EQ(f.went, "fancy");
}

// Instantiating a copy of an object copies every field and then remaps the
// references it holds: a copy that shared storage with its original, or a
// reference the walk missed, would tie the copy to the original's objects.
TEST_F(Reflection, CopiesAreDeepAndTheWalkReachesEveryReference) {
    // Omits time, which therefore keeps its default in every Level written from it.
    const Json lvl = {{"name", "roof"}, {"goal", "/Goal"}};
    const Json fields = {{"goal", "/Goal"},
                         {"target", "/Gunner"},
                         {"level", lvl},
                         {"levels", {lvl, lvl}},
                         {"slots", {1, 2}},
                         {"fill", 0.5},
                         {"onDone",
                          {{{"target", "/Gunner"}, {"component", "Target"}, {"op", "Hit"}},
                           {{"target", "/Sample"}, {"component", "Sample"}, {"op", "Aim"}, {"arg", "/Goal"}}}}};
    for (auto& [name, value] : fields.items()) ASSERT_TRUE(write(name, value).empty()) << name;

    Sample& copy = world->createObject("Copy").addComponent<Sample>();
    // Covers fill as well, which has no reflected member variable and is checked through its
    // getter below.
    for (const engine::FieldDesc& f : type.fields) engine::copyField(f, type.self(copy), type.self(*sample));
    // The original is changed after the copy was made. With shared storage the copy would now show
    // "changed" and a third slot.
    sample->levels[0].name = "changed";
    sample->slots.push_back(3);
    EXPECT_EQ(copy.levels[0].name, "roof");
    EXPECT_EQ(copy.slots, (std::vector<int>{1, 2}));
    EXPECT_EQ(copy.fill(), 0.5f);

    std::vector<std::string> seen;
    for (const engine::FieldDesc& f : type.fields) {
        // A property is reached through its getter and setter, so it offers no address in the
        // object for the walk to visit.
        if (f.isProperty()) continue;
        engine::forEachRef(*f.type, f.addressIn(type.self(copy)), [&](engine::RefBase& ref) {
            if (engine::Object* o = ref.getObject()) {
                // Tells the two sorts of reference apart: a component is listed under its owner's
                // name with " component" added, anything else is taken to be a scene object. Empty
                // references have already been skipped.
                auto* c = dynamic_cast<engine::Component*>(o);
                seen.push_back(c ? c->object().name() + " component" : static_cast<SceneObject*>(o)->name());
            }
        });
    }
    // Sorting frees the check from the order in which fields are visited, while still counting
    // duplicates: a missed nested goal would leave four entries of "Goal" instead of five.
    std::sort(seen.begin(), seen.end());
    // goal, level.goal, levels.0.goal, levels.1.goal, the Aim argument; target;
    // the two call targets.
    EXPECT_EQ(seen, (std::vector<std::string>{"Goal", "Goal", "Goal", "Goal", "Goal", "Gunner", "Gunner component",
                                              "Sample"}));
}

}  // namespace
