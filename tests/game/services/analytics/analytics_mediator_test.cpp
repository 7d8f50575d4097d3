/*
 * Sends analytics commands through the mediator and reads back the events that reach the recorder,
 * together with the state of the SDK's dependency check. An event is passed on whether or not that
 * check has succeeded; while the mediator is not ready, an event also starts another check. The
 * order of frames and calls matters, since the mediator's own start-up, with a first check, runs
 * in the frames after it is created.
 */
#include <string>

#include "game/services/analytics/analytics_mediator.h"
#include "tests/game/services/services_fixture.h"

namespace {

using game::Analytics_Mediator;
using game::Analytics_Type;

class AnalyticsMediatorTest : public covert_test::ServicesFixture {
protected:
    // Returns before any frame has run, so a test can act ahead of the start-up or let it pass
    // with frames().
    Analytics_Mediator& analytics() {
        start();
        Analytics_Mediator* a = Analytics_Mediator::Instance(*world);
        EXPECT_NE(a, nullptr);
        return *a;
    }
    engine::AnalyticsSdk& sdk() { return platform().analytics(); }

    // The records of one event name since the test began.
    std::vector<engine::Json> recorded(const std::string& name) const {
        std::vector<engine::Json> out;
        for (const auto& r : world->service<engine::Recorder>().records())
            if (r.kind == "event" && r.data.value("name", "") == name) out.push_back(r.data);
        return out;
    }
};

TEST_F(AnalyticsMediatorTest, LevelEventsCarryTheLevelInTheirNameAndAFixedParameter) {
    struct Case {
        Analytics_Type type;
        const char* name;
    };
    // The level passed is 10 for every row, but only the start, complete and fail events put it
    // into their name.
    const Case cases[] = {
        {Analytics_Type::Level_Start_Event, "Level_10_Start"},
        {Analytics_Type::Level_Complete_Event, "Level_10_Completed"},
        {Analytics_Type::Level_Fail_Event, "Level_10_Failed"},
        {Analytics_Type::Tutorial_Completed_Event, "Tutorial_Completed"},
        {Analytics_Type::Show_Banner_Event, "Show_Banner"},
        {Analytics_Type::Show_Interstitial_Event, "Show_Interstitial"},
        {Analytics_Type::Show_Interstitial_Event_At_timer, "Show_Interstitial_TimeBased"},
        {Analytics_Type::Show_RewardedVideo_Event, "Show_Rewarded_Video"},
    };
    Analytics_Mediator& a = analytics();
    frames(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        a.Call_Analytics(c.type, 10);
        auto seen = recorded(c.name);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].value("param", ""), "Chapter_ID_0");
        // A missing value would come back as JSON null and fail the comparison.
        EXPECT_EQ(seen[0].value("value", engine::Json()), "Level_ID");
    }
}

TEST_F(AnalyticsMediatorTest, TheHouseAdShownEventCarriesAnIntegerZero) {
    // The level of 4 must not turn up in the event: its value is the number 0, not a text and not
    // the level.
    analytics().Call_Analytics(Analytics_Type::InHouse_Ad_Shown, 4);
    auto seen = recorded("InHouse_Ad_Shown");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].value("param", ""), "Inhouse_ad_shown");
    EXPECT_EQ(seen[0].value("value", engine::Json()), 0);
}

TEST_F(AnalyticsMediatorTest, AnEventBeforeTheCheckHasAnsweredIsPassedOnAndStartsAnotherCheck) {
    Analytics_Mediator& a = analytics();
    a.LevelStart_Event(2);  // before the mediator has even started
    EXPECT_EQ(recorded("Level_2_Start").size(), 1u);
    // This one check was started by the event, as the mediator has not run a frame yet.
    EXPECT_EQ(sdk().checksPending(), 1u);
    // It starts, with a check of its own, and both answer in a later frame.
    for (int i = 0; i < 60 && sdk().checksPending() > 0; ++i) frames(1);
    // The loop above gives up after 60 frames, so a check that stays unanswered fails the test
    // instead of hanging it.
    EXPECT_TRUE(a.Analytics_ReadyTo_Use);
    ASSERT_EQ(sdk().checksPending(), 0u);
    a.LevelStart_Event(3);
    EXPECT_EQ(sdk().checksPending(), 0u) << "no check once ready";
}

TEST_F(AnalyticsMediatorTest, AFailedCheckIsLoggedAndEventsStillFlow) {
    Analytics_Mediator& a = analytics();
    // Set before the first frame, so the start-up's own check already gets the failing answer.
    sdk().setSimulatedStatus(engine::DependencyStatus::UnavailableMissing);
    for (int i = 0; i < 60 && !loggedContaining("Could not resolve"); ++i) frames(1);
    EXPECT_FALSE(a.Analytics_ReadyTo_Use);
    EXPECT_TRUE(loggedContaining("Could not resolve all analytics dependencies"));
    // The failure does not hold events back; this one is recorded and asks for the check once
    // more.
    a.LevelFail_Event(1);
    EXPECT_EQ(recorded("Level_1_Failed").size(), 1u);
    EXPECT_EQ(sdk().checksPending(), 1u) << "still not ready: each event asks again";
}

TEST_F(AnalyticsMediatorTest, CommandsOutsideTheEnumerationDoNothing) {
    Analytics_Mediator& a = analytics();
    frames(3);
    // Counted after the start-up frames, so that records made there are not mistaken for an effect
    // of the two bad values.
    size_t before = world->service<engine::Recorder>().records().size();
    a.Call_Analytics(Analytics_Type(11), 1);
    a.Call_Analytics(Analytics_Type(-1), 1);
    EXPECT_EQ(world->service<engine::Recorder>().records().size(), before);
}

}  // namespace
