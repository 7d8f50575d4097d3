/*
 * Drives the platform services through test scripts. A probe component turns analytics, links,
 * ads, installed apps, reachability and web requests into operations a script can call, and leaves
 * the outcome in reflected fields a script can expect. The fixture builds a world in lockstep with
 * one object named Probe, registers the core and platform commands, and runs script text through a
 * single runner. The exit code is the main result: in these tests 0 means the script passed, 1
 * that a command or expectation failed while running, and 2 that a command was malformed. World,
 * probe and runner last for a whole test, so a later script sees what an earlier one left.
 */
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/automation/script_runner.h"
#include "engine/platform/platform.h"
#include "engine/platform/platform_commands.h"
#include "engine/reflect/registry.h"
#include "support/world_fixture.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// What a game behaviour would do with the platform, as operations a script
// can call, with what came back in fields a script can expect.
class PlatformProbe : public engine::Behaviour {
public:
    // Grows until a script sets it back to "", so a test that loads two videos has to clear it in
    // between.
    std::string events;  // the rewarded video's events, comma-separated
    int rewards = 0;
    bool reachable = true;
    bool installed = false;
    std::string body;
    int status = 0;

    void Event(std::string name) { engine::platform(world()).analytics().logEvent(name, "Chapter_ID_0", "Level_ID"); }
    // The cast makes the parameter a 64-bit integer and not text. The "integer value" row checks
    // that such a value still matches a plain 0 written in the script.
    void Shown() { engine::platform(world()).analytics().logEvent("InHouse_Ad_Shown", "Inhouse_ad_shown", int64_t(0)); }
    void Link(std::string url) { engine::platform(world()).links().open(url); }
    void CheckNetwork() { reachable = engine::platform(world()).reachability().internetReachable(); }
    void CheckInstalled(std::string package) { installed = engine::platform(world()).installs().isInstalled(package); }
    // Replaces any earlier video, so ShowVideo acts on the latest one. The handlers are added
    // before load() so that no outcome can arrive unheard.
    void LoadVideo() {
        m_video = engine::platform(world()).ads().createRewarded(engine::test_ads::kRewardedAndroid);
        // The handlers below copy this lambda, because they run after LoadVideo has returned and
        // its locals are gone. A comma goes in only when there is already text, so three events
        // read "loaded,reward,closed".
        auto note = [this](const std::string& e) { events += (events.empty() ? "" : ",") + e; };
        m_video->onAdLoaded.add([note] { note("loaded"); }, this);
        m_video->onAdFailedToLoad.add([note](const engine::AdError& e) { note("failed:" + e.message); }, this);
        m_video->onAdClosed.add([note] { note("closed"); }, this);
        m_video->onUserEarnedReward.add(
            [this, note](const engine::Reward&) {
                ++rewards;
                note("reward");
            },
            this);
        m_video->load();
    }
    // Needs an earlier LoadVideo: m_video is null until then.
    void ShowVideo() { m_video->show(); }
    // Takes the address by value, so the coroutine keeps its own copy while it is suspended. Until
    // the request ends, body and status keep what they held before, which is how a script can tell
    // that no answer came.
    engine::Routine Fetch(std::string url) {
        auto request = engine::platform(world()).web().get(url);
        co_await request->finished();
        body = std::string(request->text());
        status = int(request->status());
    }

    // The strings here are the names scripts use, as in "expect Probe PlatformProbe.events", so
    // renaming one breaks the scripts below and not the build.
    static void reflect(engine::TypeBuilder<PlatformProbe>& t) {
        t.name("PlatformProbe")
            .field("events", &PlatformProbe::events)
            .field("rewards", &PlatformProbe::rewards)
            .field("reachable", &PlatformProbe::reachable)
            .field("installed", &PlatformProbe::installed)
            .field("body", &PlatformProbe::body)
            .field("status", &PlatformProbe::status)
            .op("Event", &PlatformProbe::Event)
            .op("Shown", &PlatformProbe::Shown)
            .op("Link", &PlatformProbe::Link)
            .op("CheckNetwork", &PlatformProbe::CheckNetwork)
            .op("CheckInstalled", &PlatformProbe::CheckInstalled)
            .op("LoadVideo", &PlatformProbe::LoadVideo)
            .op("ShowVideo", &PlatformProbe::ShowVideo)
            .op("Fetch", &PlatformProbe::Fetch);
    }

private:
    // Held between operations, since load, show and close happen in separate script lines and
    // frames.
    std::shared_ptr<engine::RewardedAd> m_video;
};

class PlatformCommandsTest : public covert_test::WorldFixture {
protected:
    PlatformCommandsTest() {
        // The process id keeps test processes running side by side out of each other's folder.
        // Anything left under the same name is removed first.
        dir = fs::temp_directory_path() / ("covert-platform-commands-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        types.add<PlatformProbe>();
        makeWorld();
        world->application().setDataDir(dir / "data");
        // With lockstep on, a local web answer arrives in a counted number of frames, so scripts
        // can say "frames 1" and expect the result.
        engine::platform(*world).setLockstep(true, 0.1);
        engine::registerCoreCommands(commands);
        engine::registerPlatformCommands(commands);
        world->createObject("Probe").addComponent<PlatformProbe>();
        runner = std::make_unique<engine::ScriptRunner>(*world, commands, engine::ScriptRunner::Options{});
    }
    ~PlatformCommandsTest() override {
        // The runner goes before the folder it served files from, and while the world it refers to
        // is still alive, since the world belongs to the base class.
        runner.reset();
        fs::remove_all(dir);
    }

    // Parses and runs one script. Text that does not parse fails the test and gives -1, which
    // matches no exit code expected here. File names in the script are resolved against dir.
    int run(const std::string& script) {
        std::vector<engine::ScriptLine> lines;
        std::string error;
        if (!engine::parseScript(script, lines, error)) {
            ADD_FAILURE() << error;
            return -1;
        }
        return runner->run(lines, dir);
    }
    // Binary mode keeps the text byte for byte, which the comparisons of served bodies depend on.
    void writeFile(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
    }

    fs::path dir;
    engine::ScriptCommands commands;
    std::unique_ptr<engine::ScriptRunner> runner;
};

TEST_F(PlatformCommandsTest, ExpectationsLookAtEventsAndLinksSinceTheMark) {
    struct Case {
        const char* name;
        const char* script;
        int exitCode;
        // Left null in rows where the exit code says enough.
        const char* shown = nullptr;  // part of the failure's message
    } cases[] = {
        {"event with its parameter",
         "call Probe PlatformProbe.Event Level_10_Start\n"
         "expect-event Level_10_Start Chapter_ID_0 Level_ID",
         0},
        {"event by name", "call Probe PlatformProbe.Event Level_10_Start\nexpect-event Level_10_Start", 0},
        {"wrong value",
         "call Probe PlatformProbe.Event Level_10_Start\n"
         "expect-event Level_10_Start Chapter_ID_0 10",
         1, "events since the mark: Level_10_Start Chapter_ID_0=Level_ID"},
        {"integer value", "call Probe PlatformProbe.Shown\nexpect-event InHouse_Ad_Shown Inhouse_ad_shown 0", 0},
        {"param without value", "expect-event Level_10_Start Chapter_ID_0", 2},
        {"before the mark", "call Probe PlatformProbe.Event Level_10_Start\nmark\nexpect-event Level_10_Start", 1},
        {"no such event", "call Probe PlatformProbe.Event Level_10_Start\nexpect-no-event Level_10_Failed", 0},
        {"an unwanted event", "call Probe PlatformProbe.Event Level_10_Failed\nexpect-no-event Level_10_Failed", 1},
        {"a link", "call Probe PlatformProbe.Link market://details?id=com.x\nexpect-link market://details?id=com.x", 0},
        {"another link", "call Probe PlatformProbe.Link market://details?id=com.x\nexpect-link https://x.test/", 1},
        {"a refused link is still a link", "call Probe PlatformProbe.Link javascript:x\nexpect-link javascript:x", 0},
    };
    // The rows share one world and runner and run in this order. A row that expects an event
    // therefore raises it itself.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.script), c.exitCode);
        if (c.shown) {
            EXPECT_TRUE(loggedContaining(c.shown));
        }
    }
}

TEST_F(PlatformCommandsTest, TheSimulatedAdNetworkFollowsTheScript) {
    // The first load fails because filling is off. The second has a latency of 2 seconds: after
    // 1.9 the events are still empty, and the next 0.1 reaches 2.0 and brings "loaded". Clearing
    // the events in between keeps the first failure out of the final list.
    EXPECT_EQ(run("ads-fill rewarded off\n"
                  "call Probe PlatformProbe.LoadVideo\n"
                  "seconds 0.5\n"
                  "expect Probe PlatformProbe.events \"failed:No fill.\"\n"
                  "set Probe PlatformProbe.events \"\"\n"
                  "ads-fill rewarded on\n"
                  "ads-latency rewarded 2\n"
                  "call Probe PlatformProbe.LoadVideo\n"
                  "seconds 1.9\n"
                  "expect Probe PlatformProbe.events \"\"\n"
                  "seconds 0.1\n"
                  "expect Probe PlatformProbe.events loaded\n"
                  "call Probe PlatformProbe.ShowVideo\n"
                  "frames 1\n"
                  "ads-watch\n"
                  "ads-close\n"
                  "frames 1\n"
                  "expect Probe PlatformProbe.events loaded,reward,closed\n"
                  "expect Probe PlatformProbe.rewards 1\n"),
              0);
    // The script above has closed its video, so nothing is showing and both commands fail when
    // run, with 1. The next two are refused for their arguments, an unknown ad format and a
    // negative latency, with 2.
    EXPECT_EQ(run("ads-close"), 1);
    EXPECT_EQ(run("ads-watch"), 1);
    EXPECT_EQ(run("ads-fill video on"), 2);
    EXPECT_EQ(run("ads-latency banner -1"), 2);
}

TEST_F(PlatformCommandsTest, NetworkAndInstalledAppsAreTheScriptsToSay) {
    EXPECT_EQ(run("network off\n"
                  "call Probe PlatformProbe.CheckNetwork\n"
                  "expect Probe PlatformProbe.reachable false\n"
                  "network on\n"
                  "call Probe PlatformProbe.CheckNetwork\n"
                  "expect Probe PlatformProbe.reachable true\n"
                  "call Probe PlatformProbe.CheckInstalled com.example.a\n"
                  "expect Probe PlatformProbe.installed false\n"
                  "installed com.example.a\n"
                  "call Probe PlatformProbe.CheckInstalled com.example.a\n"
                  "expect Probe PlatformProbe.installed true\n"),
              0);
}

TEST_F(PlatformCommandsTest, ServedFilesAnswerWithTheirStatusAndTheServersAddress) {
    // Both files contain the placeholder, but they differ in extension, which decides whether it
    // is replaced when served.
    writeFile("catalog.json", R"([{"image_url": "${HTTP}/pic.png"}])");
    writeFile("pic.png", "raw ${HTTP} bytes");
    EXPECT_EQ(run("serve /catalog.json catalog.json\n"
                  "serve /gone.json catalog.json 404\n"
                  "serve /pic.png pic.png\n"
                  "call Probe PlatformProbe.Fetch ${HTTP}/catalog.json\n"
                  "frames 1\n"
                  "expect Probe PlatformProbe.status 200\n"),
              0);
    // The server's port is not known beforehand, so the expected body is built from the address
    // the runner itself puts in for the placeholder.
    std::string base = runner->expand("${HTTP}");
    ASSERT_TRUE(base.starts_with("http://127.0.0.1:")) << base;
    auto* probe = world->find("Probe")->getComponent<PlatformProbe>();
    EXPECT_EQ(probe->body, "[{\"image_url\": \"" + base + "/pic.png\"}]");

    EXPECT_EQ(run("call Probe PlatformProbe.Fetch ${HTTP}/pic.png\nframes 1\n"), 0);
    EXPECT_EQ(probe->body, "raw ${HTTP} bytes");  // only .json files are rewritten
    EXPECT_EQ(run("call Probe PlatformProbe.Fetch ${HTTP}/gone.json\nframes 1\n"
                  "expect Probe PlatformProbe.status 404\n"),
              0);

    // Three ways to get the arguments wrong: a file that does not exist, a route without its
    // leading slash, and a status below the three-digit range of HTTP.
    EXPECT_EQ(run("serve /x.json missing.json"), 2);
    EXPECT_EQ(run("serve x.json catalog.json"), 2);
    EXPECT_EQ(run("serve /x.json catalog.json 99"), 2);
}

TEST_F(PlatformCommandsTest, AHangingRouteNeverAnswersAndDoesNotHoldUpTheEndOfTheRun) {
    EXPECT_EQ(run("serve-hang /slow.json\n"
                  "call Probe PlatformProbe.Fetch ${HTTP}/slow.json\n"
                  "frames 3\n"
                  "expect Probe PlatformProbe.status 0\n"),
              0);
    // The script has ended but the probe's routine still waits, so the request is open when the
    // runner is destroyed. That has to finish promptly instead of waiting for an answer that will
    // not come.
    EXPECT_EQ(engine::platform(*world).web().inFlight(), 1u);
    auto start = Clock::now();
    runner.reset();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
}

}  // namespace
