/*
 * Checks which links the engine opens and what it records about them. A fake launcher collects the
 * links passed on, while a second fixture runs the system launcher against a small shell script
 * that writes down its arguments. Each call to open() is judged by its result, the recorder, the
 * log and what reached the launcher.
 */
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "engine/automation/recorder.h"
#include "engine/platform/platform.h"
#include "support/world_fixture.h"

namespace {

namespace fs = std::filesystem;

// Reports success for each link, so a false from open() in the tests that use it comes from the
// link check and not from the launcher.
class FakeLauncher : public engine::LinkLauncher {
public:
    bool launch(const std::string& url, std::string&) override {
        launched.push_back(url);
        return true;
    }
    std::vector<std::string> launched;
};

class LinkHandlerTest : public covert_test::WorldFixture {
protected:
    LinkHandlerTest() { makeWorld(); }
    engine::LinkHandler& links() { return engine::platform(*world).links(); }
    const std::vector<engine::Record>& records() { return world->service<engine::Recorder>().records(); }
};

// Each link adds exactly one record, and only a refused one carries the "refused" key and adds to
// the log. The scheme is matched without regard to case. A space or a line break refuses even an
// https link.
TEST_F(LinkHandlerTest, OnlyHttpHttpsAndMarketLinksAreOpenedButAllAreRecorded) {
    struct Case {
        const char* url;
        bool accepted;
    } cases[] = {
        {"https://example.test/apps", true},
        {"http://example.test/", true},
        {"market://details?id=com.example.game", true},
        {"HTTPS://EXAMPLE.TEST/", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"intent://x#Intent;end", false},
        {"ftp://example.test/", false},
        {"com.example.game", false},  // a bare package id, no scheme
        {"https://example.test/a b", false},
        {"https://example.test/\nrm", false},
        {"", false},
    };
    auto launcher = std::make_shared<FakeLauncher>();
    links().setLauncher(launcher);
    std::vector<std::string> expectedLaunches;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Sizes are noted before the call, because records() refers to the live list, which grows
        // during it.
        size_t before = records().size();
        size_t errors = log.entries().size();
        EXPECT_EQ(links().open(c.url), c.accepted);
        ASSERT_EQ(records().size(), before + 1);
        EXPECT_EQ(records().back().kind, "link");
        EXPECT_EQ(records().back().data["url"], c.url);
        EXPECT_EQ(records().back().data.contains("refused"), !c.accepted);
        EXPECT_EQ(log.entries().size() > errors, !c.accepted) << "a refusal is logged";
        if (c.accepted) expectedLaunches.push_back(c.url);
    }
    // Accepted links arrive in order and as written: the one in capitals is not lowered.
    EXPECT_EQ(launcher->launched, expectedLaunches);
}

// No launcher is set unless someone sets one. open() then still succeeds and leaves its record,
// but starts nothing.
TEST_F(LinkHandlerTest, HeadlessRunsOnlyRecord) {
    EXPECT_EQ(links().launcher(), nullptr);
    EXPECT_TRUE(links().open("https://example.test/"));
    EXPECT_EQ(records().back().data["url"], "https://example.test/");
}

// The script writes the argument count and the first argument to a temporary file, then renames
// it. The rename makes the result appear whole, so the waiting side cannot read half of it.
class SystemLauncherTest : public LinkHandlerTest {
protected:
    SystemLauncherTest() {
        dir = fs::temp_directory_path() / ("covert-links-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Stands in for xdg-open: writes down the arguments it was given.
        std::ofstream(dir / "opener") << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << (dir / "args").string()
                                      << ".tmp'\nmv '" << (dir / "args").string() << ".tmp' '"
                                      << (dir / "args").string() << "'\n";
        // The script must be executable, or it could not be started directly.
        fs::permissions(dir / "opener", fs::perms::owner_all);
    }
    ~SystemLauncherTest() override { fs::remove_all(dir); }

    // The script runs in its own process, so the result is polled for: 400 waits of 5 ms, about 2
    // s at most. After that the text is empty and the comparison fails instead of hanging.
    std::string waitForArgs() {
        for (int i = 0; i < 400 && !fs::exists(dir / "args"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::ifstream in(dir / "args");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir;
};

TEST_F(SystemLauncherTest, TheLinkIsOneArgumentThatNoShellInterprets) {
    // Every shell metacharacter that a link may legally hold.
    std::string url = "https://example.test/?a=$(touch${IFS}" + (dir / "pwned").string() + ")&b=`id`;c='|'&d=\"x\">y<z";
    links().setLauncher(std::make_shared<engine::SystemLinkLauncher>((dir / "opener").string()));
    ASSERT_TRUE(links().open(url));
    // The count of 1 shows that the link was not split, and the text shows that nothing in it was
    // expanded. Had a shell read it, the touch inside would have made the file looked for next.
    EXPECT_EQ(waitForArgs(), "1\n" + url + "\n");
    EXPECT_FALSE(fs::exists(dir / "pwned"));
}

// A launcher that cannot start makes open() return false and logs the link, but the record is
// written all the same.
TEST_F(SystemLauncherTest, AMissingOpenerIsLoggedNotFatal) {
    links().setLauncher(std::make_shared<engine::SystemLinkLauncher>((dir / "no-such-opener").string()));
    EXPECT_FALSE(links().open("https://example.test/"));
    EXPECT_TRUE(loggedContaining("cannot open the link https://example.test/"));
    EXPECT_EQ(records().back().data["url"], "https://example.test/");
}

}  // namespace
