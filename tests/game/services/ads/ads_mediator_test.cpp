/*
 * Drives the ads mediator singleton against a simulated ad SDK and checks the loads and shows it
 * asks for, its panels, saved preferences, recorded events and log lines. Tests usually obtain it
 * through mediator(), which also waits for the first loads; those that must change the template or
 * the simulation beforehand call start() themselves. A shown ad is finished or closed through the
 * SDK, and a few frames or a short wait let the mediator react before the panels are read.
 * Availability and the level result are static fields, so tests set the level result explicitly
 * where it matters.
 */
#include <fstream>
#include <string>

#include "engine/components/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/services/ads/ads_mediator.h"
#include "game/services/ads/ads_testing_module.h"
#include "game/services/ads/network_check.h"
#include "game/services/analytics/analytics_mediator.h"
#include "game/services/crosspromo/house_ad_server_data.h"
#include "tests/game/services/services_fixture.h"

namespace {

using game::Ads_Mediator;
using game::Ads_Type;

class AdsMediatorTest : public covert_test::ServicesFixture {
protected:
    // The singleton from the shipped template, started and with its first
    // ads loaded.
    Ads_Mediator& mediator() {
        // A world that already exists is kept, so a test can call start(), edit the template and
        // then come here without losing its edits.
        if (!world) start();
        Ads_Mediator* m = Ads_Mediator::Instance(*world);
        EXPECT_NE(m, nullptr);
        // The first requests need simulated time to be answered; without this wait no ad would be
        // loaded yet.
        seconds(0.3);
        return *m;
    }
    engine::AdsSdk& sdk() { return platform().ads(); }
    // A reference to nothing counts as hidden, and so does a panel whose parent is inactive.
    bool active(const engine::Ref<engine::SceneObject>& o) const { return o && o->activeInHierarchy(); }
};

TEST_F(AdsMediatorTest, TheSingletonComesFromTheTemplateWithBothMediatorsAndSurvivesSceneLoads) {
    Ads_Mediator& m = mediator();
    EXPECT_EQ(m.object().name(), "Ads_Mediator");
    EXPECT_TRUE(m.object().persistent());
    EXPECT_EQ(Ads_Mediator::Ads_Mediator_instance.get(), &m);
    // A second call has to find the existing mediator instead of creating another one.
    EXPECT_EQ(Ads_Mediator::Instance(*world), &m);
    game::Analytics_Mediator* analytics = game::Analytics_Mediator::Instance(*world);
    ASSERT_NE(analytics, nullptr);
    EXPECT_EQ(&analytics->object(), &m.object()) << "both mediators live on the template's one object";
    EXPECT_TRUE(Ads_Mediator::Is_Interstitial_Avalible);
}

TEST_F(AdsMediatorTest, ADuplicateFromALaterSceneDestroysItselfAndTheFirstKeepsItsAds) {
    Ads_Mediator& first = mediator();
    // Keeps its own handle on the loaded ad, so that the comparison at the end notices if the
    // duplicate caused the ad to be replaced.
    auto loaded = first.interstitial;
    ASSERT_TRUE(loaded && loaded->isLoaded());
    // Instantiating the template directly goes around Instance(), which would just return the
    // first mediator. This is how a later scene with its own copy would bring one in.
    engine::TemplateResult copy = world->instantiateTemplate("Ads_Mediator");
    ASSERT_TRUE(copy);
    engine::Ref<engine::SceneObject> duplicate = copy.object;
    frames(1);
    EXPECT_FALSE(duplicate) << "the duplicate is gone";
    EXPECT_TRUE(logged("Destroying Ads_Mediator_instance, already exists..."));
    EXPECT_TRUE(logged("Destroying Analytics_Mediator_instance, already exists..."));
    EXPECT_EQ(Ads_Mediator::Ads_Mediator_instance.get(), &first);
    EXPECT_EQ(first.interstitial, loaded);
    // The duplicate shares the static availability flag with the first mediator, so its short life
    // must not reset it.
    EXPECT_TRUE(Ads_Mediator::Is_Interstitial_Avalible);
}

TEST_F(AdsMediatorTest, TwoCopiesWakingInOneSceneKeepExactlyOne) {
    start();
    // Both copies come from one scene file, so neither is established when loading begins, unlike
    // in the previous test. The second has another object name, which must not save it from the
    // duplicate check.
    std::filesystem::path scene = dataDir / "two.json";
    std::ofstream(scene)
        << R"({"objects": [{"template": "Ads_Mediator"}, {"template": "Ads_Mediator", "name": "Second"}]})";
    world->loadSceneFile(scene);
    ASSERT_TRUE(world->applyPendingLoad());
    frames(2);
    EXPECT_EQ(world->findObjectsOfType<Ads_Mediator>(true).size(), 1u);
    EXPECT_EQ(world->findObjectsOfType<game::Analytics_Mediator>(true).size(), 1u);
    EXPECT_TRUE(Ads_Mediator::Ads_Mediator_instance);
}

TEST_F(AdsMediatorTest, WithoutItsTemplateTheSingletonIsABareObject) {
    // The resources folder is created empty, so the template lookup fails and the singleton has to
    // be built without it.
    std::filesystem::create_directories(dataDir / "assets" / "resources");
    assets = std::make_unique<engine::Assets>(dataDir / "assets");
    makeWorld(assets.get());
    Ads_Mediator* m = Ads_Mediator::Instance(*world);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->object().name(), "Ads_Mediator");
    EXPECT_TRUE(logged("Failed to load default Ads_Mediator prefab..."));
    frames(2);  // its start-up runs without any panel to touch
    EXPECT_TRUE(Ads_Mediator::instantiated);
}

TEST_F(AdsMediatorTest, TestIdsReplaceTheConfiguredUnitsUnlessSwitchedOff) {
    struct Case {
        bool testIds;
        const char* interstitial;
        const char* banner;
        const char* rewarded;
    };
    // The configured units are set in both rows. The first row therefore shows that the test ids
    // win over them, not that they merely fill a gap.
    const Case cases[] = {
        {true, engine::test_ads::kInterstitialAndroid, engine::test_ads::kBannerAndroid,
         engine::test_ads::kRewardedAndroid},
        {false, "unit/inter", "unit/banner", "unit/video"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.testIds);
        nextCase();
        start();
        // These edits have to come before mediator(), because the singleton is created from the
        // template and requests its ads with the ids it got there.
        templateSet("Ads_Mediator", "Ads_Mediator.IsTestIds", c.testIds);
        templateSet("Ads_Mediator", "Ads_Mediator.interstitial_id_AND", "unit/inter");
        templateSet("Ads_Mediator", "Ads_Mediator.banner_id_AND", "unit/banner");
        templateSet("Ads_Mediator", "Ads_Mediator.rewarded_video_id_AND", "unit/video");
        Ads_Mediator& m = mediator();
        EXPECT_EQ(m.interstitial->unitId(), c.interstitial);
        EXPECT_EQ(m.bannerView->unitId(), c.banner);
        EXPECT_EQ(m.rewardedAd->unitId(), c.rewarded);
    }
}

TEST_F(AdsMediatorTest, FamilyAdsAreConfiguredBeforeTheFirstInitialisation) {
    start();
    templateSet("Ads_Mediator", "Ads_Mediator.IsFamilyAdsOn", true);
    mediator();
    // The search stops at the first initialize record. Finding the settings in a later one would
    // not prove that they were in place in time.
    const engine::Record* first = nullptr;
    for (const auto& r : world->service<engine::Recorder>().records())
        if (r.kind == "ad" && r.data.value("action", "") == "initialize") {
            first = &r;
            break;
        }
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->data.value("childDirected", ""), "true");
    EXPECT_EQ(first->data.value("maxAdContentRating", ""), "G");
}

// Follows the whole path: the command shows the loaded ad and records an event, the SDK reports
// the close, and that close opens the review panel because the level was completed.
TEST_F(AdsMediatorTest, ACompletedLevelsInterstitialBringsTheReviewPromptWhenItCloses) {
    Ads_Mediator& m = mediator();
    Ads_Mediator::Is_level_Completed = true;
    m.Call_AdNetwork(Ads_Type::Show_Interstitial);
    EXPECT_TRUE(logged("Interstitial Show"));
    frames(2);
    EXPECT_EQ(events("Show_Interstitial"), 1u);
    EXPECT_FALSE(active(m.Review_Panel)) << "the prompt waits for the close";
    // Succeeds only with an ad on screen, so it also proves that the command above really showed
    // one.
    ASSERT_TRUE(sdk().closeShownAd());
    frames(2);
    EXPECT_TRUE(active(m.Review_Panel));
    EXPECT_TRUE(Ads_Mediator::Is_level_Completed) << "the close leaves the flag as the caller set it";
}

TEST_F(AdsMediatorTest, AnInterstitialAfterALostLevelClosesWithoutAPrompt) {
    Ads_Mediator& m = mediator();
    Ads_Mediator::Is_level_Completed = false;
    m.Show_Interstitial();
    frames(2);
    ASSERT_TRUE(sdk().closeShownAd());
    frames(2);
    EXPECT_FALSE(active(m.Review_Panel));
}

TEST_F(AdsMediatorTest, ShowingAnInterstitialThatIsNotReadyAsksForOneAndShowsNothing) {
    Ads_Mediator& m = mediator();
    // Requesting again with fill switched off replaces the interstitial loaded at start-up with
    // one that fails, which leaves the mediator without an ad to show.
    sdk().simulation().interstitial.fill = false;
    m.RequestInterstitial();
    seconds(0.3);
    EXPECT_FALSE(Ads_Mediator::Is_Interstitial_Avalible);
    size_t loadsBefore = adActions("load", "interstitial");
    // With the level marked as completed, a prompt would follow if the mediator treated the failed
    // show as a closed ad.
    Ads_Mediator::Is_level_Completed = true;
    m.Show_Interstitial();
    EXPECT_TRUE(logged("Interstitial Not Ready"));
    // No frame has run since the call, so the new request must go out from within
    // Show_Interstitial itself.
    EXPECT_EQ(adActions("load", "interstitial"), loadsBefore + 1);
    EXPECT_EQ(sdk().shownAd(), nullptr);
    // Waits long enough to catch a prompt that would open late.
    seconds(1);
    EXPECT_FALSE(active(m.Review_Panel));
}

TEST_F(AdsMediatorTest, AShownInterstitialIsFollowedByTwoRequests) {
    Ads_Mediator& m = mediator();
    size_t before = adActions("load", "interstitial");
    m.Show_Interstitial();
    seconds(1);
    ASSERT_TRUE(sdk().closeShownAd());
    frames(2);
    EXPECT_EQ(adActions("load", "interstitial"), before + 1) << "one at the close";
    // The ad was shown 1 s before it was closed, so this wait ends about 5.5 s after the show,
    // just past the delayed request.
    seconds(4.5);
    EXPECT_EQ(adActions("load", "interstitial"), before + 2) << "one 5 s after the show";
}

TEST_F(AdsMediatorTest, TheLoadResultOfAReplacedInterstitialDoesNotMarkTheCurrentOneAvailable) {
    Ads_Mediator& m = mediator();
    // The latency keeps the first request unanswered when the second one replaces it two frames
    // later. Both answers arrive well within the 0.5 s wait below.
    sdk().simulation().interstitial.latency = 0.2;
    m.RequestInterstitial();  // its answer will be a fill
    frames(2);
    sdk().simulation().interstitial.fill = false;
    m.RequestInterstitial();  // the current one: no fill
    seconds(0.5);
    // The late fill belongs to an ad that is no longer current. If it set the flag, the mediator
    // would claim to have an ad although the current request got none.
    EXPECT_FALSE(Ads_Mediator::Is_Interstitial_Avalible);
    EXPECT_TRUE(logged("HandleAdLoaded event received for a replaced interstitial"));
}

TEST_F(AdsMediatorTest, AWatchedVideoPaysTheRewardOnceAndShowsItsPanel) {
    start();
    // The amount is set in the template before the mediator exists, so the ask text, the payment
    // and the reward text must all pick up 250.
    templateSet("Ads_Mediator", "Ads_Mediator.cash_rewardValue", 250);
    Ads_Mediator& m = mediator();
    prefs().setInt("Cash", 40);
    ASSERT_TRUE(Ads_Mediator::isRewarded_Ad_Available);
    EXPECT_EQ(m.ask_reward_txt->text, "Watch Video to earn 250 free coins!");
    m.ShowRewardVideo_AskPanel();
    m.ShowRewardVideo_AskPanel_OK();
    EXPECT_FALSE(active(m.AskWatchVideoPanel));
    frames(2);
    EXPECT_EQ(events("Show_Rewarded_Video"), 1u);
    // Counted while the video is on screen, so the two loads expected below come from the reward
    // and the close, not from start-up.
    size_t loadsBefore = adActions("load", "rewarded");
    // Reaching the end of the video and closing it are separate steps in the simulation; the
    // reward belongs to the first, and the close must not pay again.
    ASSERT_TRUE(sdk().finishShownVideo());
    frames(2);
    ASSERT_TRUE(sdk().closeShownAd());
    seconds(0.5);
    // The starting 40 plus one reward of 250 makes 290; a second payment would give 540.
    EXPECT_EQ(prefs().getInt("Cash"), 290);
    EXPECT_TRUE(active(m.GetCashPanel));
    EXPECT_EQ(m.reward_txt->text, "You have been awarded a reward of 250 dollers.");
    EXPECT_EQ(adActions("load", "rewarded"), loadsBefore + 2) << "one at the reward, one at the close";
    m.GetCashPanel_Collect();
    EXPECT_FALSE(active(m.GetCashPanel));
}

TEST_F(AdsMediatorTest, TheRewardIsLoggedWithItsAmountAsAPlayerReadsIt) {
    Ads_Mediator& m = mediator();
    // Whole amounts carry no decimal point, fractions no trailing zeros, and a million is written
    // out in digits instead of as an exponent.
    const std::pair<double, const char*> cases[] = {
        {10.0, "10 coins"}, {0.0, "0 coins"}, {2.5, "2.5 coins"}, {0.1, "0.1 coins"}, {1e6, "1000000 coins"}};
    for (const auto& [amount, text] : cases) {
        SCOPED_TRACE(text);
        // Clearing the log first makes sure that a match comes from this call and not from an
        // earlier amount.
        log.clear();
        m.HandleUserEarnedReward(amount, "coins");
        EXPECT_TRUE(logged(std::string("HandleRewardedAdRewarded event received for ") + text));
    }
}

TEST_F(AdsMediatorTest, AVideoClosedBeforeItsEndPaysNothing) {
    Ads_Mediator& m = mediator();
    prefs().setInt("Cash", 40);
    m.Show_Rewarded_Video();
    frames(2);
    // The video is closed without finishShownVideo(), so the SDK reports a close but no earned
    // reward.
    ASSERT_TRUE(sdk().closeShownAd());
    seconds(0.5);
    EXPECT_EQ(prefs().getInt("Cash"), 40);
    EXPECT_FALSE(active(m.GetCashPanel));
}

TEST_F(AdsMediatorTest, ConfirmingTheAskPanelWithoutAVideoShowsTheWarning) {
    start();
    Ads_Mediator* m = Ads_Mediator::Instance(*world);
    // Switched off after the singleton is created but before any frame runs, so the start-up's own
    // video request already goes unfilled.
    platform().ads().simulation().rewarded.fill = false;
    seconds(0.3);
    m->ShowRewardVideo_AskPanel();
    // Confirming closes the ask panel in either case; without a loaded video the warning panel
    // takes its place.
    m->ShowRewardVideo_AskPanel_OK();
    EXPECT_FALSE(active(m->AskWatchVideoPanel));
    EXPECT_TRUE(active(m->NoAdAvailable_Panel));
    EXPECT_EQ(m->Warning_text->text, "No Video Ad Available!");
    EXPECT_EQ(sdk().shownAd(), nullptr);
}

TEST_F(AdsMediatorTest, CommandsOutsideTheEnumerationDoNothing) {
    Ads_Mediator& m = mediator();
    // Counts the records of every kind, so an ad action or an analytics event caused by a bad
    // value would show up alike.
    size_t records = world->service<engine::Recorder>().records().size();
    m.Call_AdNetwork(Ads_Type(9));
    m.Call_AdNetwork(Ads_Type(-1));
    EXPECT_EQ(world->service<engine::Recorder>().records().size(), records);
}

TEST_F(AdsMediatorTest, TheBannerIsRequestedOnceUntilStopped) {
    Ads_Mediator& m = mediator();
    // The start-up has already requested the banner, so the next request is a repeat and is
    // dropped. Stopping the banner clears this flag and lets one more request through.
    ASSERT_TRUE(m.Is_Banner_Requested);
    size_t before = adActions("load", "banner");
    m.Call_AdNetwork(Ads_Type::Request_Banner);
    EXPECT_EQ(adActions("load", "banner"), before);
    m.Call_AdNetwork(Ads_Type::Stop_Banner);
    EXPECT_FALSE(m.Is_Banner_Requested);
    m.Call_AdNetwork(Ads_Type::Request_Banner);
    EXPECT_EQ(adActions("load", "banner"), before + 1);
}

TEST_F(AdsMediatorTest, TheTestPanelMirrorsEachFormatAndShowsOnlyWhatHasLoaded) {
    start();
    engine::SceneObject& panel = world->createObject("TestPanel");
    auto& module = panel.addComponent<game::Ads_Testing_Module>();
    module.Is_interstitial_Loaded_Toggle = &world->createObject("Inter", &panel).addComponent<engine::Toggle>();
    module.Is_Banner_Loaded_Toggle = &world->createObject("Banner", &panel).addComponent<engine::Toggle>();
    module.Is_RVideo_Loaded_Toggle = &world->createObject("Video", &panel).addComponent<engine::Toggle>();
    Ads_Mediator* m = Ads_Mediator::Instance(*world);
    // Attached before the first frame, so that the module already receives the reports made by the
    // start-up's requests.
    m->_Ads_Testing_Module = &module;
    frames(1);  // the start-up's requests report "not loaded"
    EXPECT_FALSE(module.Is_interstitial_Loaded);
    EXPECT_FALSE(module.Is_interstitial_Loaded_Toggle->isOn());
    // Load_Inter shows an interstitial once one has loaded, as the end of this test proves. At
    // this point nothing has, so the screen must stay empty.
    module.Load_Inter();
    module.Load_RVideo();
    EXPECT_EQ(sdk().shownAd(), nullptr);

    seconds(0.3);
    EXPECT_TRUE(module.Is_interstitial_Loaded_Toggle->isOn());
    EXPECT_TRUE(module.Is_Banner_Loaded_Toggle->isOn());
    EXPECT_TRUE(module.Is_RVideo_Loaded_Toggle->isOn());
    // Hiding just takes the banner out of sight, while stopping it also resets the loaded flag.
    module.Hide_Banner();
    EXPECT_FALSE(m->bannerView->visible());
    module.Stop_Banner();
    EXPECT_FALSE(module.Is_Banner_Loaded);
    module.Load_Inter();
    ASSERT_NE(sdk().shownAd(), nullptr);
    EXPECT_EQ(sdk().shownAd()->format(), engine::AdFormat::Interstitial);
}

// --- Review prompt ---------------------------------------------------------------------

TEST_F(AdsMediatorTest, StarsHighlightExactlyUpToThePressedOne) {
    Ads_Mediator& m = mediator();
    ASSERT_EQ(m.Stars.size(), 5u);
    // Pressing a lower star first shows that a second press extends the highlight. Stars are
    // numbered from 1, so pressing 4 colours indexes 0 to 3 and leaves index 4 normal.
    m.Star_Pressed(2);
    m.Star_Pressed(4);
    for (size_t i = 0; i < m.Stars.size(); ++i)
        EXPECT_EQ(m.Stars[i]->color, i < 4 ? m.Highlight_StarColor : m.Normal_StarColor) << "star " << i + 1;
    EXPECT_EQ(m.starID, 4);
    // The first press is also what makes the submit button usable and starts its animation.
    EXPECT_TRUE(m.Review_SubBtn->interactable);
    EXPECT_TRUE(m.Review_SubBtn->object().getComponent<engine::Animator>()->enabled());
    EXPECT_EQ(m.SubmitBtn_Text->color, m.Highlight_TextColor);
}

TEST_F(AdsMediatorTest, SubmittingDecidesBetweenTheStoreAndAskingAgain) {
    struct Case {
        int stars;
        int stored;
        bool storeOpened;
        bool askedAgain;
    };
    // Zero stars means submitting without pressing any. Three or more open the store and save 1;
    // fewer save 0 and leave the prompt free to come back.
    const Case cases[] = {{0, 0, false, true}, {2, 0, false, true}, {3, 1, true, false}, {5, 1, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stars);
        nextCase();
        Ads_Mediator& m = mediator();
        m.Call_Review_Request();
        ASSERT_TRUE(active(m.Review_Panel));
        if (c.stars > 0) m.Star_Pressed(c.stars);
        m.Review_Submit();
        EXPECT_FALSE(active(m.Review_Panel));
        // The default of -1 tells a saved 0 apart from a preference that was not written.
        EXPECT_EQ(prefs().getInt("RateUS_NewShow_Pref", -1), c.stored);
        EXPECT_EQ(links(m.rateus_link_AND), c.storeOpened ? 1u : 0u);
        if (!c.storeOpened) {
            // After a low rating the prompt is reset, so that the next one does not open with the
            // old choice still showing.
            for (auto& star : m.Stars) EXPECT_EQ(star->color, m.Normal_StarColor);
            EXPECT_EQ(m.SubmitBtn_Text->color, m.Normal_TextColor);
            EXPECT_FALSE(m.Review_SubBtn->object().getComponent<engine::Animator>()->enabled());
            // Stopping the animator could leave the button at a size from the middle of its
            // animation, so the scale must be back at 1 as well.
            EXPECT_EQ(m.Review_SubBtn->object().transform().localScale(), engine::Vec3(1));
        }
        // Asks a second time in the same run to see whether the saved value keeps the prompt away.
        m.Call_Review_Request();
        EXPECT_EQ(active(m.Review_Panel), c.askedAgain);
    }
}

TEST_F(AdsMediatorTest, TheStoreLinksGoToTheLinkHandler) {
    Ads_Mediator& m = mediator();
    m.RateUs();
    m.MoreApps();
    EXPECT_EQ(links(m.rateus_link_AND), 1u);
    EXPECT_EQ(links(m.moreapps_link_AND), 1u);
}

// --- Connectivity ----------------------------------------------------------------------

TEST_F(AdsMediatorTest, TheFirstConnectivityCheckIsSkippedWithoutLooking) {
    start();
    // Set before the singleton exists, because its start-up makes a connectivity check of its own.
    platform().reachability().setOverride(false);
    Ads_Mediator& m = *Ads_Mediator::Instance(*world);
    seconds(0.3);  // the start-up made the run's first check
    EXPECT_FALSE(m.OneTime_Skip);
    EXPECT_FALSE(active(m.Internet_Connection_Panel));
    EXPECT_FALSE(logged("Check internet connection!"));
    // The skipped check opens no panel and logs no warning, yet it does not report a connection
    // either.
    EXPECT_FALSE(Ads_Mediator::Is_Internet_Avalible);

    // The skip has been used up, so this call really looks, finds no connection and opens the
    // panel.
    EXPECT_FALSE(m.Check_Internet());
    EXPECT_TRUE(logged("Check internet connection!"));
    EXPECT_TRUE(active(m.Internet_Connection_Panel));

    platform().reachability().setOverride(true);
    m.Check_Internet_TryAgain();
    EXPECT_TRUE(logged("Internet connection Avalible!"));
    EXPECT_FALSE(active(m.Internet_Connection_Panel));
    EXPECT_TRUE(Ads_Mediator::Is_Internet_Avalible);
}

TEST_F(AdsMediatorTest, AConnectionWithoutAHouseAdReRunsTheStartUpOncePerRun) {
    Ads_Mediator& m = mediator();
    // Makes the house ad data available without any ad in it, which is the condition for running
    // the start-up again.
    game::HouseAdServerData::Instance(*world);
    platform().reachability().setOverride(true);
    // Rewarded loads serve as the sign of a repeated start-up, since the start-up requests a
    // video.
    size_t before = adActions("load", "rewarded");
    EXPECT_TRUE(m.Check_Internet());
    EXPECT_TRUE(m.OnceOnly);
    EXPECT_EQ(adActions("load", "rewarded"), before + 1);
    // The connection is still reported, but OnceOnly is now set and no further load may follow.
    EXPECT_TRUE(m.Check_Internet());
    EXPECT_EQ(adActions("load", "rewarded"), before + 1);
}

TEST_F(AdsMediatorTest, TheRewardedVideoButtonChecksTheConnectionThenTheVideo) {
    struct Case {
        const char* name;
        bool online;
        bool videoFill;
        bool noNetPanel;
        bool warning;
        bool askPanel;
    };
    // The offline row has a video ready and still expects no ask panel, which proves that the
    // connection is checked first. In each row exactly one of the three panels opens.
    const Case cases[] = {
        {"offline", false, true, true, false, false},
        {"no video", true, false, false, true, false},
        {"ready", true, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nextCase();
        start();
        // Has to be set before mediator(), since the first video request goes out while that runs.
        platform().ads().simulation().rewarded.fill = c.videoFill;
        Ads_Mediator& m = mediator();
        // Set after the start-up has used up the skipped first check; otherwise the button's own
        // check would be the one that is skipped.
        platform().reachability().setOverride(c.online);
        engine::SceneObject& button = world->createObject("VideoButton");
        button.addComponent<game::NetworkCheck>().InternetCheckButton();
        EXPECT_EQ(active(m.Internet_Connection_Panel), c.noNetPanel);
        EXPECT_EQ(active(m.NoAdAvailable_Panel), c.warning);
        EXPECT_EQ(active(m.AskWatchVideoPanel), c.askPanel);
        if (c.warning) {
            EXPECT_EQ(m.Warning_text->text, "No Video Ad Available!");
        }
    }
}

}  // namespace
