/*
 * Runs short scripts through the real parser and runner to check the commands that move, turn and
 * compare objects. The constructor registers the commands and builds a small scene once per test,
 * and run() turns a script into its exit code. The tables expect 0 for success, 1 for an
 * expectation that does not hold and 2 for a command that cannot be carried out.
 */
#include "engine/physics/physics_commands.h"
#include "engine/automation/script_runner.h"
#include "physics_fixture.h"

namespace {

using engine::Vec3;

class PhysicsCommands : public covert_test::PhysicsFixture {
protected:
    PhysicsCommands() {
        engine::registerCoreCommands(commands);
        engine::registerPhysicsCommands(commands);
        box("Crate", Vec3(0, 0, 5));
        world->createObject("Marker").transform().setPosition(Vec3(3, 4, 5));
        steps(1);
    }
    // A parse error fails the test with its message, but the lines parsed so far are still run.
    int run(const std::string& text) {
        std::vector<engine::ScriptLine> lines;
        std::string error;
        EXPECT_TRUE(engine::parseScript(text, lines, error)) << error;
        engine::ScriptRunner runner(*world, commands, {});
        return runner.run(lines, ".");
    }
    engine::ScriptCommands commands;
};

TEST_F(PhysicsCommands, MoveTurnAndExpectNear) {
    struct Case {
        const char* script;
        int exitCode;
        const char* logged;  // a part of the last error line, or nullptr
    };
    // The second and third rows differ in tolerance alone: being 0.05 off in Y fails by default
    // and passes with 0.1. A negative tolerance is refused as if it were not a number.
    const Case cases[] = {
        {"move /Crate 1 2 3\nexpect-near /Crate 1 2 3\n", 0, nullptr},
        {"move /Crate 1 2 3\nexpect-near /Crate 1 2.05 3\n", 1, "/Crate is at (1, 2, 3)"},
        {"move /Crate 1 2 3\nexpect-near /Crate 1 2.05 3 0.1\n", 0, nullptr},
        {"turn /Crate 0 90 0\nexpect-near /Crate 0 0 5\n", 0, nullptr},
        {"move /Nowhere 1 2 3\n", 2, nullptr},
        {"move /Crate 1 two 3\n", 2, "Y must be a number"},
        {"expect-near /Crate 0 0 5 -1\n", 2, "TOLERANCE must be a number"},
        {"move /Crate 1 2\n", 2, nullptr},
        {"move-to /Crate /Marker\nexpect-near /Crate 3 4 5\n", 0, nullptr},
        {"move-to /Crate /Nowhere\n", 2, "no object /Nowhere"},
        {"move-to /Crate\n", 2, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // The cases share one crate, so it goes back to its start before each script.
        world->find("Crate")->transform().setPosition(Vec3(0, 0, 5));
        log.clear();
        EXPECT_EQ(run(c.script), c.exitCode);
        if (c.logged) {
            EXPECT_TRUE(loggedContaining(c.logged));
        }
    }
}

TEST_F(PhysicsCommands, MovedAndTurnedCollidersAreSeenAtOnce) {
    EXPECT_EQ(run("move /Crate 0 0 8\n"), 0);
    auto hit = physics().raycast(Vec3(0), Vec3(0, 0, 1));
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, 7.5f, 1e-3f);
    EXPECT_EQ(run("turn /Crate 0 45 0\n"), 0);
    // Turned by 45 degrees, the unit box points an edge at the ray, half a diagonal or about 0.707
    // before its centre: 8 - 0.707 = 7.293.
    EXPECT_NEAR(physics().raycast(Vec3(0), Vec3(0, 0, 1))->distance, 8 - 0.5f * std::sqrt(2.0f), 0.02f);
}

}  // namespace
