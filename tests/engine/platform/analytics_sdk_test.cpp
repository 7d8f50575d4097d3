/*
 * Checks the analytics service: events are written to a file of JSON lines and to the recorder,
 * and the dependency check answers through the frame loop. The fixture gives each test its own
 * data folder, so the file can be read back and compared. Checks are started, the world is
 * stepped, and the callbacks note the status, thread or frame they saw. That order is needed
 * because a check does not answer inside the call that starts it.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/automation/recorder.h"
#include "engine/platform/platform.h"
#include "support/world_fixture.h"

namespace {

namespace fs = std::filesystem;
using engine::DependencyStatus;

constexpr float kDt = 1.0f / 60.0f;

class AnalyticsSdkTest : public covert_test::WorldFixture {
protected:
    AnalyticsSdkTest() {
        // The process id and the test name together keep tests that run side by side out of each
        // other's folder. Anything left under the same name by an earlier run is removed before
        // use.
        dir = fs::temp_directory_path() / ("covert-analytics-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        makeWorld();
        world->application().setDataDir(dir);
    }
    ~AnalyticsSdkTest() override {
        // The world goes first, so nothing in it can still be using the folder while it is
        // removed. Left to the base class, it would be destroyed only after this body has run.
        world.reset();
        fs::remove_all(dir);
    }
    engine::AnalyticsSdk& sdk() { return engine::platform(*world).analytics(); }

    // Reads the whole file afresh on each call. A missing file gives an empty list, and a line
    // that is not valid JSON throws, which fails the test.
    std::vector<nlohmann::json> fileLines() {
        std::vector<nlohmann::json> out;
        std::ifstream in(dir / "analytics.jsonl");
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }

    fs::path dir;
};

TEST_F(AnalyticsSdkTest, EventsAreAppendedAsJsonLinesAndRecorded) {
    sdk().logEvent("Level_10_Completed", "Chapter_ID_0", "Level_ID");
    // The cast selects the integer form of the call; the value has to arrive as the number 0 and
    // not as text.
    sdk().logEvent("InHouse_Ad_Shown", "Inhouse_ad_shown", int64_t(0));
    std::vector<nlohmann::json> expected = {
        {{"name", "Level_10_Completed"}, {"param", "Chapter_ID_0"}, {"value", "Level_ID"}},
        {{"name", "InHouse_Ad_Shown"}, {"param", "Inhouse_ad_shown"}, {"value", 0}},
    };
    EXPECT_EQ(fileLines(), expected);
    const auto& records = world->service<engine::Recorder>().records();
    ASSERT_EQ(records.size(), 2u);
    // The recorder must hold the same objects as the file, in the same order.
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(records[i].kind, "event");
        EXPECT_EQ(records[i].data, expected[i]);
    }
}

TEST_F(AnalyticsSdkTest, TextFromOutsideThatIsNotUtf8StillMakesValidJson) {
    // A catalogue id becomes a parameter name; the file and the transcript
    // must stay readable whatever the server sent.
    sdk().logEvent("InHouse_Ad_Clicked", std::string("com.\xff\xfe.app"), int64_t(0));
    auto lines = fileLines();
    ASSERT_EQ(lines.size(), 1u);
    // Each of the two invalid bytes becomes U+FFFD, which is EF BF BD in UTF-8, and the text
    // around them is kept.
    EXPECT_EQ(lines[0]["param"], "com.\xEF\xBF\xBD\xEF\xBF\xBD.app");
    // dump() throws on invalid UTF-8 by default, so this shows that the recorded copy was repaired
    // too.
    EXPECT_NO_THROW((void)world->service<engine::Recorder>().records().back().data.dump());
}

TEST_F(AnalyticsSdkTest, TheDependencyCheckAnswersOnTheMainThreadInALaterFrame) {
    std::vector<DependencyStatus> results;
    // answeredOn starts as the id of no thread, so it equals main only if the callback ran there.
    std::thread::id main = std::this_thread::get_id(), answeredOn;
    sdk().checkAndFixDependencies([&](DependencyStatus s) {
        results.push_back(s);
        answeredOn = std::this_thread::get_id();
    });
    EXPECT_EQ(sdk().checksPending(), 1u);
    EXPECT_TRUE(results.empty());  // never inside the call
    world->step(kDt);              // lockstep: the worker is waited for, briefly
    EXPECT_EQ(results, std::vector<DependencyStatus>{DependencyStatus::Available});
    EXPECT_EQ(answeredOn, main);
    EXPECT_EQ(sdk().checksPending(), 0u);
    EXPECT_TRUE(fs::exists(dir / "analytics.jsonl"));  // the check made its file ready
}

// Starts its check when it starts, which is before that frame's pump.
class ChecksAtStart : public engine::Behaviour {
public:
    int64_t answeredInFrame = 0;
    void start() override {
        engine::platform(world()).analytics().checkAndFixDependencies(
            [this](DependencyStatus) { answeredInFrame = world().time().frameCount(); }, this);
    }
};

// Started in frame 1 before the pump, the check may not answer until frame 2, even if its worker
// has finished by then.
TEST_F(AnalyticsSdkTest, ACheckStartedDuringAFrameAnswersInTheNextOne) {
    auto& c = world->createObject("Analytics_Mediator").addComponent<ChecksAtStart>();
    world->step(kDt);
    EXPECT_EQ(c.answeredInFrame, 0);
    world->step(kDt);
    EXPECT_EQ(c.answeredInFrame, 2);
}

TEST_F(AnalyticsSdkTest, AnUnwritableDataFolderFailsTheCheck) {
    // A file where the folder should be: nothing can be created below it.
    fs::create_directories(dir.parent_path());
    std::ofstream(dir.string()) << "not a folder";
    // Starts with the value the test must not see, so a callback that never ran would fail the
    // comparison.
    DependencyStatus status = DependencyStatus::Available;
    sdk().checkAndFixDependencies([&](DependencyStatus s) { status = s; });
    world->step(kDt);
    EXPECT_EQ(status, DependencyStatus::UnavailablePermission);
    fs::remove(dir);
}

// Five checks are pending at once, and a single step has to answer them all, each with the status
// set beforehand.
TEST_F(AnalyticsSdkTest, ChecksStartedTogetherAllAnswerAndASimulatedStatusIsReported) {
    sdk().setSimulatedStatus(DependencyStatus::UnavailableMissing);
    std::vector<DependencyStatus> results;
    for (int i = 0; i < 5; ++i) sdk().checkAndFixDependencies([&](DependencyStatus s) { results.push_back(s); });
    world->step(kDt);
    EXPECT_EQ(results, std::vector<DependencyStatus>(5, DependencyStatus::UnavailableMissing));
}

TEST_F(AnalyticsSdkTest, AnAnswerForADestroyedOwnerIsDropped) {
    auto& owner = world->createObject("Analytics_Mediator");
    bool called = false;
    sdk().checkAndFixDependencies([&](DependencyStatus) { called = true; }, &owner);
    world->destroy(owner);
    // Carries out the destruction before the step, so the owner is already gone when the answer is
    // due. The dropped check must still leave the pending count, or it would stay at 1 for good.
    world->endOfFrame();
    world->step(kDt);
    EXPECT_FALSE(called);
    EXPECT_EQ(sdk().checksPending(), 0u);
}

}  // namespace
