/*
 * Runs short scripts against a small world and checks their return code, their log lines and what
 * they changed. The Scripts fixture registers a reflected Panel component and two static values,
 * builds two objects that refer to each other, and loads the core commands. Most tests pass script
 * text to run(), which parses it and executes it with a new ScriptRunner, while the parsing and
 * reference tests call the parser and the resolver directly. A return of 0 means the script
 * passed, 1 that an expectation failed, and 2 that a command could not be carried out.
 */
#include "engine/automation/script_runner.h"

#include "engine/prefs/preference_store.h"
#include "engine/scene/scene_event.h"
#include "support/world_fixture.h"

namespace {

using engine::Ref;
using engine::SceneObject;

// An element of Panel::slots, there so that a path can go through an array index to a number
// (slots.1.time) or to an object (slots.0.marker).
struct Slot {
    float time = 0;
    Ref<SceneObject> marker;
    static void reflect(engine::RecordBuilder<Slot>& t) {
        t.name("Slot").field("time", &Slot::time).field("marker", &Slot::marker);
    }
};

class Panel : public engine::Behaviour {
public:
    std::string title = "start";
    int presses = 0;
    bool busy = false;
    std::vector<Slot> slots;
    Ref<Panel> next;
    void Press() { ++presses; }
    void PressTimes(int n) { presses += n; }
    // Leaves the title alone until half a second has passed, which lets a script see the
    // difference between starting the routine and its finishing.
    engine::Routine Later() {
        co_await engine::Wait{0.5f};
        title = "later";
    }
    // The strings given here are the names that scripts use in paths such as Panel.slots.1.time;
    // renaming one breaks the scripts below even if the C++ member stays.
    static void reflect(engine::TypeBuilder<Panel>& t) {
        t.name("Panel")
            .base<engine::Behaviour>()
            .field("title", &Panel::title)
            .field("presses", &Panel::presses)
            .field("busy", &Panel::busy)
            .field("slots", &Panel::slots)
            .field("next", &Panel::next)
            .op("Press", &Panel::Press)
            .op("PressTimes", &Panel::PressTimes)
            .op("Later", &Panel::Later);
    }
};

// Registered by address as Game.level and Game.focus, so both must outlive every fixture. They are
// shared by all tests in the process, and the fixture sets them again each time.
int g_level = 1;
Ref<SceneObject> g_focus;

class Scripts : public covert_test::WorldFixture {
protected:
    Scripts() {
        types.add<Panel>();
        types.addStatic("Game", "level", &g_level);
        types.addStatic("Game", "focus", &g_focus);
        makeWorld();
        engine::registerCoreCommands(commands);
        // A script can write to this global: one test leaves it at 7, while the failure messages
        // below expect to find 1.
        g_level = 1;

        SceneObject& ui = world->createObject("UI");
        SceneObject& a = world->createObject("A", &ui);
        SceneObject& b = world->createObject("B", &ui);
        // B stays inactive throughout, which shows that references by path, name, static and field
        // still reach it.
        b.setActive(false);
        panelA = &a.addComponent<Panel>();
        panelB = &b.addComponent<Panel>();
        panelA->next = panelB;
        panelA->slots = {{1.5f, &b}, {2.0f, nullptr}};
        g_focus = &b;
    }

    // Each call makes a new runner over the fixture's world, so changes to objects carry over from
    // one call to the next. A parse error is recorded as a test failure but does not end the test.
    int run(const std::string& text) {
        std::vector<engine::ScriptLine> lines;
        std::string error;
        EXPECT_TRUE(engine::parseScript(text, lines, error)) << error;
        engine::ScriptRunner runner(*world, commands, {});
        return runner.run(lines, ".");
    }
    std::string lastLine() const { return log.entries().empty() ? "" : log.entries().back().text; }

    engine::ScriptCommands commands;
    Panel* panelA = nullptr;
    Panel* panelB = nullptr;
};

TEST(ScriptParsing, TokensCommentsAndQuotes) {
    std::vector<engine::ScriptLine> lines;
    std::string error;
    ASSERT_TRUE(
        engine::parseScript("# a comment\n\nexpect-text /A \"Hello, \\\"you\\\" \\\\ there\"  # trailing\n"
                            "frames 3\r\n",
                            lines, error));
    // The comment and the blank line give no entries but are still counted, so the first command
    // is number 3. The carriage return before the last newline must not end up in the token "3".
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].number, 3);
    EXPECT_EQ(lines[0].tokens, (std::vector<std::string>{"expect-text", "/A", "Hello, \"you\" \\ there"}));
    EXPECT_EQ(lines[1].tokens, (std::vector<std::string>{"frames", "3"}));
    ASSERT_TRUE(engine::parseScript("#comment\nexpect #Panel/Child:Panel.next # trailing\n", lines, error));
    // One entry, not three: parsing replaces what the vector held from the call before. A # glued
    // to a word inside a line belongs to the token, while one at the start of a line or followed
    // by a space begins a comment.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].tokens, (std::vector<std::string>{"expect", "#Panel/Child:Panel.next"}));
    EXPECT_FALSE(engine::parseScript("log \"open", lines, error));
    EXPECT_NE(error.find("line 1"), std::string::npos);
}

TEST_F(Scripts, ReferencesReachObjectsEveryWay) {
    struct Case {
        const char* reference;
        const char* path;
    };
    // An empty path means that the reference must find nothing. Panel.next refers to a component,
    // and resolving it gives the object that carries it.
    const Case cases[] = {
        {"/UI/A", "/UI/A"},
        {"UI/B", "/UI/B"},
        {"B", "/UI/B"},
        {"#Panel", "/UI/A"},
        {"#Panel/..", ""},
        {"@Game.focus", "/UI/B"},
        {"/UI/A:Panel.next", "/UI/B"},
        {"A:Panel.slots.0.marker", "/UI/B"},
    };
    engine::ScriptRunner runner(*world, commands, {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        std::string error;
        SceneObject* o = runner.resolveObject(c.reference, error);
        if (*c.path == '\0') {
            EXPECT_EQ(o, nullptr);
        } else {
            ASSERT_NE(o, nullptr) << error;
            EXPECT_EQ(o->path(), c.path);
        }
    }
}

// The 2.25 written to the slot also matches 2.25001, so numbers are compared with a tolerance.
// PressTimes 3 and one Press add up to 4. The quoted key checks that a quote mark, a semicolon and
// a space survive both the parser and the store.
TEST_F(Scripts, SetExpectCallAndStatics) {
    EXPECT_EQ(run("set /UI/A Panel.title \"new title\"\n"
                  "expect /UI/A Panel.title \"new title\"\n"
                  "set A Panel.slots.1.time 2.25\n"
                  "expect A Panel.slots.1.time 2.25001\n"
                  "expect A Panel.slots.0.marker /UI/B\n"
                  "expect A Panel.slots.1.marker null\n"
                  "expect A Panel.next.presses 0\n"
                  "call A Panel.PressTimes 3\n"
                  "call A Panel.Press\n"
                  "expect A Panel.presses 4\n"
                  "static Game.level 7\n"
                  "expect-static Game.level 7\n"
                  "expect-active B false\n"
                  "prefs \"it's; a key\" 12\n"
                  "expect-prefs \"it's; a key\" 12\n"
                  "expect-prefs other missing\n"),
              0)
        << lastLine();
    EXPECT_EQ(g_level, 7);
    EXPECT_EQ(panelA->slots[1].time, 2.25f);
}

TEST_F(Scripts, RoutineOperationsStartAsRoutines) {
    EXPECT_EQ(
        run("call A Panel.Later\nseconds 0.45\nexpect A Panel.title start\nseconds 0.1\nexpect A Panel.title later\n"),
        0)
        << lastLine();
}

// The two lines before the mark no longer count after it, so expect-no-log passes. The prefix
// check then finds only "one more", which gives 1 and not 3.
TEST_F(Scripts, LogExpectationsCountSinceTheMark) {
    EXPECT_EQ(run("log one\nlog one\nexpect-log one 2\nmark\nexpect-no-log one\nlog \"one more\"\n"
                  "expect-log-prefix one 1\n"),
              0)
        << lastLine();
}

TEST_F(Scripts, FailuresSayWhereAndWhatWasFound) {
    struct Case {
        const char* script;
        int code;
        const char* message;
    };
    // Code 1 belongs to expectations that were evaluated and did not hold, code 2 to unknown
    // commands, bad arguments and targets that cannot be found.
    const Case cases[] = {
        {"frames 1\nexpect A Panel.presses 3\n", 1,
         "script line 2: expectation failed: expect A Panel.presses 3: found 0"},
        {"expect-static Game.level 2\n", 1, "script line 1: expectation failed: expect-static Game.level 2: found 1"},
        {"expect-prefs Cash 5\n", 1, "script line 1: expectation failed: expect-prefs Cash 5: found missing"},
        {"expect-log nothing\n", 1,
         "script line 1: expectation failed: expect-log nothing: no matching line since the mark"},
        {"bogus 1\n", 2, "script line 1: unknown command \"bogus\""},
        {"frames\n", 2, "script line 1: usage: frames N"},
        {"frames 2000000000\n", 2, "script line 1: frames 2000000000: N must be a whole number from 0 to 1000000000"},
        {"seconds 1e300\n", 2, "script line 1: seconds 1e300: S must be a number of seconds from 0 to 10000000"},
        {"dt 1e-50\n", 2, "script line 1: dt 1e-50: S must be a step in seconds from 0.0001 to 1"},
        {"set A Panel.nope 1\n", 2, "script line 1: set A Panel.nope 1: Panel has no field \"nope\""},
        {"set A Panel.presses many\n", 2, "script line 1: set A Panel.presses many: \"many\" is not an integer"},
        {"set A Panel.slots [1e999]\n", 2, "script line 1: set A Panel.slots [1e999]: \"[1e999]\" is not valid JSON"},
        {"call Nobody Panel.Press\n", 2, "script line 1: call Nobody Panel.Press: no object Nobody"},
    };
    // All cases run in the same world, so none may leave a change that a later one would see. The
    // message is compared with the last log entry in full, so nothing may be logged after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(run(c.script), c.code);
        EXPECT_EQ(lastLine(), c.message);
    }
}

}  // namespace
