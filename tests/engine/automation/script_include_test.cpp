// `include FILE`: shared lines read in place, relative to the including
// file, with cycles, runaway nesting and bad included lines reported where
// they are.
#include <fstream>
#include <map>

#include <gtest/gtest.h>

#include "engine/automation/script_runner.h"
#include "support/world_fixture.h"

namespace {

namespace fs = std::filesystem;

// Gives the running test an empty folder of its own, so files from an earlier run cannot satisfy
// an include. Parameterized tests carry slashes in their suite and test names, which become
// underscores to keep the folder one level deep:
// Scripts_Include.ReadsSharedLinesOrSaysWhereTheyFail_ACycle. Call it only inside a test, as there
// is no current test info elsewhere.
fs::path freshDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
        if (c == '/') c = '_';
    fs::path dir = fs::path(COVERT_BINARY_DIR) / "include-test-data" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

void writeFiles(const fs::path& dir, const std::map<std::string, std::string>& files) {
    for (const auto& [name, text] : files) {
        // An ofstream does not create folders, so a name such as common/setup.covert needs its
        // parent made first.
        fs::create_directories((dir / name).parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // script is loaded. Binary mode keeps each newline as written on every platform.
        std::ofstream(dir / name, std::ios::binary) << text;
    }
}

struct IncludeCase {
    const char* name;
    std::map<std::string, std::string> files;  // main.covert is read
    // Empty: it loads, to these commands (file:line:command each).
    const char* error = "";
    std::vector<std::string> lines = {};
};

class Include : public ::testing::TestWithParam<IncludeCase> {};

TEST_P(Include, ReadsSharedLinesOrSaysWhereTheyFail) {
    const IncludeCase& c = GetParam();
    const fs::path dir = freshDir();
    writeFiles(dir, c.files);
    std::vector<engine::ScriptLine> lines;
    std::string error;
    const bool ok = engine::loadScript(dir / "main.covert", lines, error);
    // An empty error string means the case must load. Otherwise only a part of the message is
    // compared, since the full text can hold the test folder's path.
    if (*c.error) {
        EXPECT_FALSE(ok);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        return;
    }
    ASSERT_TRUE(ok) << error;
    std::vector<std::string> got;
    // Lines of the main script come back with an empty file and are shown as "main". Others are
    // made relative to the test folder with forward slashes, so the expected text is the same on
    // every platform.
    for (const auto& l : lines)
        got.push_back((l.file.empty() ? std::string("main") : fs::relative(l.file, dir).generic_string()) + ":" +
                      std::to_string(l.number) + ":" + l.tokens.front());
    EXPECT_EQ(got, c.lines);
}

// A chain of n files, each including the next.
std::map<std::string, std::string> chain(int n) {
    // chain(3) gives main -> f1 -> f2 -> f3, where f3 holds only "log end": n include lines in
    // all. With n = 1 the loop does not run and f1 is the last file.
    std::map<std::string, std::string> files{{"main.covert", "include f1.covert\n"}};
    for (int i = 1; i < n; ++i)
        files["f" + std::to_string(i) + ".covert"] = "include f" + std::to_string(i + 1) + ".covert\n";
    files["f" + std::to_string(n) + ".covert"] = "log end\n";
    return files;
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, Include,
    ::testing::Values(
        IncludeCase{"InPlaceAndRelativeToTheIncluder",
                    {{"main.covert", "log a\ninclude common/setup.covert\nframes 1\n"},
                     {"common/setup.covert", "# shared\nprefs Levels 3\ninclude more.covert\n"},
                     {"common/more.covert", "start\n"}},
                    "",
                    {"main:1:log", "common/setup.covert:2:prefs", "common/more.covert:1:start", "main:3:frames"}},
        IncludeCase{"TheSameFileTwiceIsNoCycle",
                    {{"main.covert", "include a.covert\ninclude a.covert\n"}, {"a.covert", "frames 1\n"}},
                    "",
                    {"a.covert:1:frames", "a.covert:1:frames"}},
        IncludeCase{"ACycle",
                    {{"main.covert", "include a.covert\n"}, {"a.covert", "log a\ninclude x/../main.covert\n"}},
                    "a.covert line 2: include cycle: "},
        IncludeCase{"AFileThatIncludesItself", {{"main.covert", "log x\ninclude main.covert\n"}}, "include cycle"},
        IncludeCase{"TooDeep", chain(engine::kMaxIncludeDepth), "nested deeper than 16"},
        IncludeCase{"AMissingFile", {{"main.covert", "\ninclude gone.covert\n"}}, "cannot read"},
        IncludeCase{"ASyntaxErrorInAnIncludedFile",
                    {{"main.covert", "log a\ninclude bad.covert\n"}, {"bad.covert", "log ok\nlog \"open\n"}},
                    "bad.covert: line 2: unterminated quoted token (included from"},
        IncludeCase{"NoFileNamed", {{"main.covert", "include\n"}}, "main.covert line 1: usage: include FILE"}),
    [](const auto& info) { return std::string(info.param.name); });

// Together with the TooDeep case this fixes the limit from both sides: a chain of kMaxIncludeDepth
// files is refused and one file fewer loads.
TEST(IncludeDepth, AChainJustWithinTheLimitLoads) {
    const fs::path dir = freshDir();
    writeFiles(dir, chain(engine::kMaxIncludeDepth - 1));
    std::vector<engine::ScriptLine> lines;
    std::string error;
    EXPECT_TRUE(engine::loadScript(dir / "main.covert", lines, error)) << error;
}

class IncludedLines : public covert_test::WorldFixture {};

// A failure inside an included file names that file, and an included
// file's relative paths start from its own folder.
TEST_F(IncludedLines, FailuresNameTheFileAndPathsStartFromIt) {
    makeWorld();
    engine::ScriptCommands commands;
    engine::registerCoreCommands(commands);
    const fs::path dir = freshDir();
    writeFiles(dir, {{"main.covert", "log main\ninclude shared/checks.covert\n"},
                     {"shared/checks.covert", "load-file room.json\nexpect-scene Nowhere\n"},
                     {"shared/room.json", R"({"objects": [{"name": "Box"}]})"}});
    engine::ScriptRunner runner(*world, commands, {});
    EXPECT_EQ(runner.runFile(dir / "main.covert"), 1);
    EXPECT_TRUE(loggedContaining("script line 2 of ")) << "no file in the failure";
    EXPECT_TRUE(loggedContaining("checks.covert: expectation failed: expect-scene Nowhere: found"));
}

}  // namespace
