/*
 * Exercises the engine's simulated ads service: loading, showing, rewards, overlays, banners and
 * the delivery of their events. The fixture builds a world with short fixed latencies, a watcher
 * turns an ad's events into labelled strings in one shared list, and a stepper moves the world on
 * at 60 frames a second. A test asks for something, steps a known number of frames and compares
 * the list. Handlers are attached before the load, and the list is cleared once loading is over
 * where only later events count. Expectations are counted in frames, so a change to a latency or
 * to the step length shifts them.
 */
#include <string>
#include <thread>
#include <vector>

#include "engine/automation/recorder.h"
#include "engine/platform/platform.h"
#include "support/world_fixture.h"

namespace {

using engine::AdFormat;
using engine::AdsSdk;

// The tests count in these steps: 0.1 s of latency is about 6 of them, and a video of 1.0 s is 60.
constexpr float kDt = 1.0f / 60.0f;

class AdsSdkTest : public covert_test::WorldFixture {
protected:
    AdsSdkTest() {
        // The world has to exist first, since sdk() dereferences it to reach the platform.
        makeWorld();
        // Half of the 0.2 s that most tests wait for a load, so rounding in the summed frame times
        // cannot push an answer past the wait.
        sdk().simulation().banner.latency = 0.1;
        sdk().simulation().interstitial.latency = 0.1;
        sdk().simulation().rewarded.latency = 0.1;
        sdk().simulation().rewardedDuration = 1.0;
    }
    AdsSdk& sdk() { return engine::platform(*world).ads(); }

    // Subscribes to every event of an ad, noting each with the frame it
    // arrived in and whether it came on this (the main) thread.
    template <class A>
    void watch(A& ad, const std::string& label) {
        // The label is copied, because the caller's string may be a temporary that is gone before
        // the first event. The fixture is captured by pointer, so it has to outlive the handlers
        // that write to its list and flags.
        auto note = [this, label](const std::string& what) {
            events.push_back(label + ":" + what);
            // The two flags are only ever raised, so one stray call among many is still seen when
            // a test checks them at its end.
            if (std::this_thread::get_id() != mainThread) offThread = true;
            if (!inFrame) outsideFrame = true;
        };
        ad.onAdLoaded.add([note] { note("loaded"); });
        ad.onAdFailedToLoad.add([note](const engine::AdError& e) { note("failed(" + e.message + ")"); });
        ad.onAdOpening.add([note] { note("opening"); });
        ad.onAdClosed.add([note] { note("closed"); });
        ad.onPaidEvent.add([note](const engine::AdValue&) { note("paid"); });
        ad.onAdLeavingApplication.add([note] { note("leaving"); });
        // Decided at compile time: for other ad types the branch is discarded, so they need not
        // have this event at all. The reward event below works the same way.
        if constexpr (std::is_base_of_v<engine::FullScreenAd, A>)
            ad.onAdFailedToShow.add([note](const engine::AdError& e) { note("failedToShow(" + e.message + ")"); });
        if constexpr (std::is_same_v<A, engine::RewardedAd>)
            ad.onUserEarnedReward.add([note](const engine::Reward& r) { note("reward(" + r.type + ")"); });
    }

    // Handlers are expected to run inside world->step(). The flag is up only around that call, so
    // an event delivered from load(), show() or a close between steps sets outsideFrame.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            inFrame = true;
            world->step(kDt);
            inFrame = false;
        }
    }
    // Rounds to the nearest whole frame, as the product may fall just under it: 59.0 / 60 gives 59
    // frames, 0.2 gives 12 and 0.0 gives none.
    void seconds(double s) { step(int(s * 60 + 0.5)); }

    std::vector<std::string> events;
    // Taken while the fixture is constructed, which GoogleTest does on the thread that then runs
    // the test body.
    std::thread::id mainThread = std::this_thread::get_id();
    bool offThread = false;
    bool outsideFrame = false;
    bool inFrame = false;
};

// A latency of 0.5 s is 30 frames. After 29 nothing may have come, and the 30th brings the answer,
// even though the time scale of 0 stops scaled time altogether.
TEST_F(AdsSdkTest, ALoadAnswersAfterItsLatencyInUnscaledTime) {
    sdk().simulation().interstitial.latency = 0.5;
    world->time().setTimeScale(0);  // a paused game does not hold the network up
    auto ad = sdk().createInterstitial(engine::test_ads::kInterstitialAndroid);
    watch(*ad, "i");
    ad->load();
    step(29);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(ad->isLoaded());
    step(1);
    EXPECT_EQ(events, std::vector<std::string>{"i:loaded"});
    EXPECT_TRUE(ad->isLoaded());
    EXPECT_FALSE(offThread);
    EXPECT_FALSE(outsideFrame);
}

// Asks for an ad when it starts, which is before that frame's pump.
class LoadsAtStart : public engine::Behaviour {
public:
    std::shared_ptr<engine::InterstitialAd> ad;
    // Stays 0 until the answer comes, so 0 reads as "not answered yet".
    int64_t loadedInFrame = 0;
    void start() override {
        ad = engine::platform(world()).ads().createInterstitial(engine::test_ads::kInterstitialAndroid);
        // Passing the component as owner ties the handler to its lifetime: once the owner is
        // destroyed the handler is skipped, so the captured pointer is not used after that.
        ad->onAdLoaded.add([this] { loadedInFrame = world().time().frameCount(); }, this);
        ad->load();
    }
};

// The load is asked for in frame 1, before that frame's pump, which could therefore answer it at
// once with a latency of 0. The answer has to wait for frame 2, so callers can rely on a load
// never completing in its own frame.
TEST_F(AdsSdkTest, EvenWithoutLatencyALoadNeverAnswersInTheFrameItWasAskedIn) {
    sdk().simulation().interstitial.latency = 0;
    auto& c = world->createObject("Mediator").addComponent<LoadsAtStart>();
    step();
    EXPECT_EQ(c.loadedInFrame, 0);
    EXPECT_FALSE(c.ad->isLoaded());
    step();
    EXPECT_EQ(c.loadedInFrame, 2);
}

// Each case sets the fill for its format, loads one ad and expects exactly one event. The last
// case has fill on but an empty unit id, which shows that the request is checked apart from the
// fill.
TEST_F(AdsSdkTest, FillAndUnitDecideHowALoadEnds) {
    struct Case {
        const char* name;
        AdFormat format;
        bool fill;
        const char* unit;
        const char* event;
    } cases[] = {
        {"banner filled", AdFormat::Banner, true, engine::test_ads::kBannerAndroid, "loaded"},
        {"interstitial unfilled", AdFormat::Interstitial, false, engine::test_ads::kInterstitialAndroid,
         "failed(No fill.)"},
        {"rewarded unfilled", AdFormat::Rewarded, false, engine::test_ads::kRewardedAndroid, "failed(No fill.)"},
        {"no unit id", AdFormat::Interstitial, true, "", "failed(Invalid request: no ad unit id.)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        sdk().simulation().of(c.format).fill = c.fill;
        // The base handle serves the common steps below. watch() needs the concrete type to choose
        // its events at compile time, so each branch subscribes before it hands its ad over.
        std::shared_ptr<engine::Ad> ad;
        if (c.format == AdFormat::Banner) {
            auto b = sdk().createBanner(c.unit);
            watch(*b, "x");
            ad = b;
        } else if (c.format == AdFormat::Interstitial) {
            auto i = sdk().createInterstitial(c.unit);
            watch(*i, "x");
            ad = i;
        } else {
            auto r = sdk().createRewarded(c.unit);
            watch(*r, "x");
            ad = r;
        }
        ad->load();
        // 12 frames, twice the latency, so a second answer to the same load would have time to
        // show up as well.
        seconds(0.2);
        EXPECT_EQ(events, std::vector<std::string>{std::string("x:") + c.event});
        EXPECT_EQ(ad->isLoaded(), std::string(c.event) == "loaded");
        sdk().simulation().of(c.format).fill = true;
        // All cases use the label "x" and the same list, so an ad left alive could add its events
        // to the next case. A destroyed ad is silent.
        ad->destroy();
    }
}

// Shows and closes the ad with no frame between. Both calls only queue their events, and the next
// step delivers them in the order they were caused, so a handler cannot run in the middle of its
// caller's code.
TEST_F(AdsSdkTest, NoHandlerRunsInsideTheCallThatCausedIt) {
    auto ad = sdk().createInterstitial(engine::test_ads::kInterstitialAndroid);
    watch(*ad, "i");
    ad->load();
    seconds(0.2);
    // Drops the "loaded" event, so the empty list below speaks for show() and the close alone.
    events.clear();
    ad->show();
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(sdk().closeShownAd());
    EXPECT_TRUE(events.empty());
    step();
    EXPECT_EQ(events, (std::vector<std::string>{"i:opening", "i:paid", "i:closed"}));
}

// One way of leaving a video: the time on screen passes first, then the optional finish command,
// then the close.
struct VideoCase {
    const char* name;
    double watchSeconds;  // on screen before the player acts
    bool watchCommand;    // Watch (ads-watch) before closing
    std::vector<std::string> events;
};

// The video lasts 1.0 s, or 60 frames. Closing after 59 frames pays no reward and after 60 it
// does, while the finish command earns it with no time passed. In the last case 120 frames run
// before the command, and the reward still comes only once. "paid" comes in each case, as it
// belongs to the showing and not to the watching.
TEST_F(AdsSdkTest, ARewardedVideoPaysOnlyWhenPlayedToTheEnd) {
    const VideoCase cases[] = {
        {"closed at once", 0.0, false, {"r:opening", "r:paid", "r:closed"}},
        {"closed a frame short of its end", 59.0 / 60, false, {"r:opening", "r:paid", "r:closed"}},
        {"its duration elapsed", 1.0, false, {"r:opening", "r:paid", "r:reward(coins)", "r:closed"}},
        {"watched to the end", 0.0, true, {"r:opening", "r:paid", "r:reward(coins)", "r:closed"}},
        {"watched, then left to run out as well", 2.0, true, {"r:opening", "r:paid", "r:reward(coins)", "r:closed"}},
    };
    for (const VideoCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto video = sdk().createRewarded(engine::test_ads::kRewardedAndroid);
        watch(*video, "r");
        video->load();
        seconds(0.2);
        events.clear();
        video->show();
        seconds(c.watchSeconds);
        if (c.watchCommand) {
            EXPECT_TRUE(sdk().finishShownVideo());
        }
        EXPECT_TRUE(sdk().closeShownAd());
        // One frame delivers whatever is still queued, among it the close. With 0.0 s on screen no
        // frame has run since show(), so all the events come here.
        step();
        EXPECT_EQ(events, c.events);
        EXPECT_FALSE(offThread);
        EXPECT_FALSE(outsideFrame);
    }
}

// The overlay can be found straight after show(), without a step, and is driven through its own
// Watch and Close just as through the service. Closing takes effect by the next frame: the object
// is gone, no ad counts as shown and the events match those of a video watched to its end.
TEST_F(AdsSdkTest, AShownAdIsAPersistentOverlayThatClosesFromTheScene) {
    auto video = sdk().createRewarded(engine::test_ads::kRewardedAndroid);
    watch(*video, "r");
    video->load();
    seconds(0.2);
    events.clear();
    video->show();
    auto* overlay = world->findObjectOfType<engine::AdOverlay>();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->object().persistent());
    EXPECT_EQ(overlay->format, AdFormat::Rewarded);
    EXPECT_EQ(overlay->headline, "Test Ad");
    seconds(0.5);
    // 30 steps of a sixtieth are summed in floating point, hence the tolerance.
    EXPECT_NEAR(overlay->elapsed, 0.5f, 1e-3f);
    EXPECT_FALSE(overlay->finished);

    overlay->Watch();
    EXPECT_TRUE(overlay->finished);
    overlay->Close();
    step();
    EXPECT_EQ(world->findObjectOfType<engine::AdOverlay>(), nullptr);
    EXPECT_EQ(sdk().shownAd(), nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"r:opening", "r:paid", "r:reward(coins)", "r:closed"}));
}

// Taking the overlay away without its Close must still end the showing. Otherwise shownAd() would
// stay set and later ads would be refused as "another ad is being shown".
TEST_F(AdsSdkTest, DestroyingTheOverlayObjectClosesTheAd) {
    auto ad = sdk().createInterstitial(engine::test_ads::kInterstitialAndroid);
    watch(*ad, "i");
    ad->load();
    seconds(0.2);
    ad->show();
    world->destroy(world->findObjectOfType<engine::AdOverlay>()->object());
    step(2);
    EXPECT_EQ(events, (std::vector<std::string>{"i:loaded", "i:opening", "i:paid", "i:closed"}));
    EXPECT_EQ(sdk().shownAd(), nullptr);
}

// Three shows in one frame: the first has nothing loaded, the second succeeds and the third finds
// the screen taken. Failures come as events in the order of the calls. The refused ad keeps its
// load, while the shown one has used its own up.
TEST_F(AdsSdkTest, ShowingFailsWhenNotLoadedOrAnotherAdIsUp) {
    auto first = sdk().createInterstitial(engine::test_ads::kInterstitialAndroid);
    auto second = sdk().createInterstitial(engine::test_ads::kInterstitialAndroid);
    auto unloaded = sdk().createRewarded(engine::test_ads::kRewardedAndroid);
    watch(*first, "a");
    watch(*second, "b");
    watch(*unloaded, "c");
    first->load();
    second->load();
    seconds(0.2);
    events.clear();
    unloaded->show();
    first->show();
    second->show();
    step();
    EXPECT_EQ(events, (std::vector<std::string>{"c:failedToShow(The ad is not ready to be shown.)", "a:opening",
                                                "a:paid", "b:failedToShow(Another ad is being shown.)"}));
    EXPECT_TRUE(second->isLoaded());  // still there for a later show
    EXPECT_FALSE(first->isLoaded());  // one show per load
}

TEST_F(AdsSdkTest, ADroppedAdStillAnswersButADestroyedOneIsSilent) {
    // The game replaces its handle with each request without destroying
    // the old ad; the old one's answer must still come.
    auto dropped = sdk().createInterstitial(engine::test_ads::kInterstitialAndroid);
    auto destroyed = sdk().createInterstitial(engine::test_ads::kInterstitialAndroid);
    watch(*dropped, "dropped");
    watch(*destroyed, "destroyed");
    dropped->load();
    destroyed->load();
    // This was the test's only handle, so the answer below proves that a pending load does not
    // depend on the caller keeping the ad.
    dropped.reset();
    destroyed->destroy();
    seconds(0.2);
    EXPECT_EQ(events, std::vector<std::string>{"dropped:loaded"});
}

// The handler is attached with an owner that is destroyed while the load is pending. The ad itself
// lives on and answers, but the call is skipped.
TEST_F(AdsSdkTest, HandlersOfADestroyedOwnerAreSkipped) {
    auto& owner = world->createObject("Mediator");
    auto ad = sdk().createInterstitial(engine::test_ads::kInterstitialAndroid);
    int calls = 0;
    ad->onAdLoaded.add([&] { ++calls; }, &owner);
    ad->load();
    world->destroy(owner);
    seconds(0.2);
    EXPECT_EQ(calls, 0);
}

// A banner needs no show() at first: its overlay appears when the load answers. hide() and show()
// then switch the same object on and off, which is why the pointer found once stays usable until
// destroy(). A click brings opening, leaving and closed, with no second load.
TEST_F(AdsSdkTest, ABannerShowsWhenLoadedAndHidesOnRequest) {
    auto banner =
        sdk().createBanner(engine::test_ads::kBannerAndroid, engine::AdSize::banner(), engine::AdPosition::TopLeft);
    watch(*banner, "b");
    banner->load();
    EXPECT_EQ(world->findObjectOfType<engine::AdOverlay>(true), nullptr);
    seconds(0.2);
    auto* overlay = world->findObjectOfType<engine::AdOverlay>(true);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->position, engine::AdPosition::TopLeft);
    EXPECT_EQ(overlay->width, 320);
    EXPECT_TRUE(overlay->object().activeSelf());
    banner->hide();
    EXPECT_FALSE(overlay->object().activeSelf());
    banner->show();
    EXPECT_TRUE(overlay->object().activeSelf());
    events.clear();
    overlay->Click();
    step();
    EXPECT_EQ(events, (std::vector<std::string>{"b:opening", "b:leaving", "b:closed"}));
    banner->destroy();
    step();
    EXPECT_EQ(world->findObjectOfType<engine::AdOverlay>(true), nullptr);
}

// The game overwrites its handle without destroying the old banner. The old one still reports its
// load, yet at no frame may two strips exist, and the one left must obey the new handle.
TEST_F(AdsSdkTest, ABannerTheGameLetsGoOfLeavesNoStripOnScreen) {
    struct Case {
        const char* name;
        double lettingGoAfter;  // seconds after the first load was asked for
        std::vector<std::string> events;
    };
    const Case cases[] = {
        // Asked for again before the first answered: the first still
        // answers, and only the second shows.
        {"replaced while loading", 0.0, {"first:loaded", "second:loaded"}},
        {"replaced once on screen", 0.2, {"first:loaded", "second:loaded"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        auto first = sdk().createBanner(engine::test_ads::kBannerAndroid);
        watch(*first, "first");
        first->load();
        seconds(c.lettingGoAfter);
        auto second = sdk().createBanner(engine::test_ads::kBannerAndroid);
        watch(*second, "second");
        second->load();
        // Drops the test's last handle to the first banner, as a game does when it stores the new
        // ad in the same variable.
        first = second;
        for (int frame = 0; frame < 12; ++frame) {
            step();
            // At most one rather than exactly one, since in the first case no strip exists until a
            // load has answered.
            EXPECT_LE(world->findObjectsOfType<engine::AdOverlay>(true).size(), 1u) << "frame " << frame;
        }
        EXPECT_EQ(events, c.events);
        std::vector<engine::AdOverlay*> strips = world->findObjectsOfType<engine::AdOverlay>(true);
        ASSERT_EQ(strips.size(), 1u);
        second->hide();
        EXPECT_FALSE(strips[0]->object().activeSelf()) << "the one strip is the banner the game holds";
        second->destroy();
        step();
        EXPECT_EQ(world->findObjectOfType<engine::AdOverlay>(true), nullptr);
    }
}

// The configuration is set before initialize() so that the record of that call carries it. The
// callback waits for the frame loop, and initialized() turns true no sooner than that.
TEST_F(AdsSdkTest, InitialisationAnswersInTheFrameLoopWithTheConfigurationRecorded) {
    sdk().setRequestConfiguration({engine::ChildDirectedTreatment::True, engine::MaxAdContentRating::G});
    bool done = false;
    sdk().initialize("app", [&](const engine::InitializationStatus&) { done = true; });
    EXPECT_FALSE(done);
    EXPECT_FALSE(sdk().initialized());
    step();
    EXPECT_TRUE(done);
    EXPECT_TRUE(sdk().initialized());
    const auto& records = world->service<engine::Recorder>().records();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.front().kind, "ad");
    EXPECT_EQ(records.front().data["action"], "initialize");
    EXPECT_EQ(records.front().data["childDirected"], "true");
    EXPECT_EQ(records.front().data["maxAdContentRating"], "G");
}

}  // namespace
