/*
 * Runs the countdown to a timed interstitial through simulated seconds, reading its on-screen
 * notice and counting the shows in the ad records. countdown() puts the timer into the template,
 * creates the mediators and the countdown object, and waits until an interstitial has loaded.
 * Show_Ad_In_Few_Seconds then starts a cycle that announces the last seconds, shows the ad if
 * there is one and begins the next cycle by itself. Stopping, restarting or loading a scene ends
 * the running countdown, while pausing only holds it.
 */
#include <fstream>
#include <string>
#include <vector>

#include "engine/ui/text.h"
#include "game/services/ads/ads_mediator.h"
#include "game/services/ads/ads_with_delay.h"
#include "game/services/analytics/analytics_mediator.h"
#include "tests/game/services/services_fixture.h"

namespace {

using game::Ads_Mediator;
using game::Ads_withDelay;

class AdsWithDelayTest : public covert_test::ServicesFixture {
protected:
    // The mediators and the countdown object from their templates, the
    // first interstitial loaded.
    Ads_withDelay& countdown(int timer) {
        start();
        // The timer must be in the template before the object is made from it further down.
        templateSet("Ads_withDelay", "Ads_withDelay.Ads_Timer", timer);
        game::Analytics_Mediator::Instance(*world);
        mediator = Ads_Mediator::Instance(*world);
        engine::TemplateResult made = world->instantiateTemplate("Ads_withDelay");
        EXPECT_TRUE(made);
        if (made) world->markPersistent(*made.object);  // as the start scene keeps it
        seconds(0.3);
        EXPECT_TRUE(Ads_Mediator::Is_Interstitial_Avalible);
        return *Ads_withDelay::Instance;
    }
    // Turns a missing text or an inactive one into a fixed word, so that hidden seconds can be
    // compared in the same list as visible ones.
    std::string notice(const Ads_withDelay& d) const {
        if (!d._IntructionText || !d._IntructionText->object().activeInHierarchy()) return "(hidden)";
        return d._IntructionText->text;
    }
    // The notice after each whole second, starting now.
    std::vector<std::string> noticeEachSecond(const Ads_withDelay& d, int count) {
        std::vector<std::string> seen;
        for (int i = 0; i < count; ++i) {
            // Reads before waiting, so entry i is the notice i seconds after the call.
            seen.push_back(notice(d));
            seconds(1.0);
        }
        return seen;
    }
    size_t shows() const { return adActions("show", "interstitial"); }

    Ads_Mediator* mediator = nullptr;
};

std::string left(int n) { return "Ad will be displayed in " + std::to_string(n) + " seconds."; }

TEST_F(AdsWithDelayTest, TheNoticeCountsTheLastSecondsDownToTheInterstitial) {
    struct Case {
        int timer;
        std::vector<std::string> seen;
    };
    // A timer of 6 shows 5 down to 0 and then, in the seventh reading, the 5 of the next cycle. A
    // timer of 8 first spends 8 - 6 = 2 seconds hidden, so its ninth reading is hidden again.
    const Case cases[] = {
        {6, {left(5), left(4), left(3), left(2), left(1), left(0), left(5)}},
        {8, {"(hidden)", "(hidden)", left(5), left(4), left(3), left(2), left(1), left(0), "(hidden)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timer);
        nextCase();
        Ads_withDelay& d = countdown(c.timer);
        d.Show_Ad_In_Few_Seconds();
        // One frame of offset makes the readings fall just after the whole seconds instead of
        // right on the change.
        frames(1);
        size_t before = shows();
        std::vector<std::string> seen = noticeEachSecond(d, int(c.seen.size()));
        EXPECT_EQ(seen, c.seen);
        EXPECT_EQ(shows(), before + 1) << "one interstitial per cycle";
    }
}

TEST_F(AdsWithDelayTest, TheTimedInterstitialIsRecordedAsTimedAndItsCloseAsksForNoReview) {
    Ads_withDelay& d = countdown(2);
    Ads_Mediator::Is_level_Completed = true;  // left over from a won level
    d.Show_Ad_In_Few_Seconds();
    seconds(2.2);
    ASSERT_EQ(shows(), 1u);
    // This flag marks the ad as timed. It outranks the completed level when the ad closes, and the
    // close clears it.
    EXPECT_TRUE(Ads_Mediator::Is_Delay_Interstitial_Call);
    EXPECT_EQ(events("Show_Interstitial_TimeBased"), 1u);
    EXPECT_EQ(events("Show_Interstitial"), 0u);
    ASSERT_TRUE(platform().ads().closeShownAd());
    frames(2);
    EXPECT_FALSE(Ads_Mediator::Is_Delay_Interstitial_Call);
    EXPECT_FALSE(mediator->Review_Panel->activeInHierarchy());
}

TEST_F(AdsWithDelayTest, NoInterstitialAtTheEndMeansNoAdAndTheNextCycleAtOnce) {
    Ads_withDelay& d = countdown(2);
    platform().ads().simulation().interstitial.fill = false;
    mediator->RequestInterstitial();
    seconds(0.3);
    d.Show_Ad_In_Few_Seconds();
    seconds(2.1);
    EXPECT_EQ(shows(), 0u);
    // At 2.1 s the second cycle has just begun, and a timer of 2 starts its notice at 1.
    EXPECT_EQ(notice(d), left(1));
}

TEST_F(AdsWithDelayTest, StoppingHidesTheNoticeAtOnceAndNoAdFollows) {
    Ads_withDelay& d = countdown(6);
    d.Show_Ad_In_Few_Seconds();
    seconds(2);
    d.Quit_CoRoutine();
    EXPECT_EQ(notice(d), "(hidden)");
    EXPECT_TRUE(d.object().activeSelf());
    // Longer than the 6 s timer, so a countdown that had survived the stop would have shown its ad
    // by now.
    seconds(10);
    EXPECT_EQ(shows(), 0u);
}

TEST_F(AdsWithDelayTest, RestartingRunsOneCountdownFromTheRestart) {
    Ads_withDelay& d = countdown(6);
    d.Show_Ad_In_Few_Seconds();
    seconds(3);
    d.Show_Ad_In_Few_Seconds();
    // This is 8.5 s after the first start but 5.5 s after the restart, so an ad here could only
    // come from the first countdown. One more second passes the end of the second.
    seconds(5.5);
    EXPECT_EQ(shows(), 0u) << "the first countdown was stopped";
    seconds(1);
    EXPECT_EQ(shows(), 1u);
}

TEST_F(AdsWithDelayTest, PausingFreezesTheCountdown) {
    Ads_withDelay& d = countdown(6);
    d.Show_Ad_In_Few_Seconds();
    seconds(2.5);
    // The notice began at 5 and two whole seconds have passed. The half second left over is kept
    // through the pause, so one more second afterwards leads to 2.
    EXPECT_EQ(notice(d), left(3));
    world->time().setTimeScale(0);
    seconds(20);
    EXPECT_EQ(notice(d), left(3));
    EXPECT_EQ(shows(), 0u);
    world->time().setTimeScale(1);
    seconds(1);
    EXPECT_EQ(notice(d), left(2));
}

TEST_F(AdsWithDelayTest, ATimerBelowOneStillWaitsASecondPerCycle) {
    for (int timer : {0, -4}) {
        SCOPED_TRACE(timer);
        nextCase();
        Ads_withDelay& d = countdown(timer);
        d.Show_Ad_In_Few_Seconds();  // returns: no cycle restarts itself without a wait
        EXPECT_EQ(notice(d), left(0));
        // The checks at 0.8 s and 1.2 s enclose the one-second wait that replaces a timer of 0 or
        // -4.
        seconds(0.8);
        EXPECT_EQ(shows(), 0u);
        seconds(0.4);
        EXPECT_EQ(shows(), 1u);
    }
}

TEST_F(AdsWithDelayTest, LeavingTheSceneStopsTheCountdown) {
    Ads_withDelay& d = countdown(6);
    d.Show_Ad_In_Few_Seconds();
    seconds(1);
    std::filesystem::path scene = dataDir / "menu.json";
    std::ofstream(scene) << R"({"objects": [{"name": "Menu"}]})";
    world->loadSceneFile(scene);
    ASSERT_TRUE(world->applyPendingLoad());
    ASSERT_TRUE(Ads_withDelay::Instance) << "the countdown object is kept across loads";
    // Read straight after the load with no frame in between, so the notice must be hidden by the
    // load itself.
    EXPECT_EQ(notice(d), "(hidden)");
    seconds(10);
    EXPECT_EQ(shows(), 0u);
}

}  // namespace
