/*
 * Drives three ad formats through the SDK, and keeps the reward panels, review prompt, store links
 * and connectivity state beside them. The first start picks the unit ids, initialises the SDK,
 * requests the ads and checks the connection. Requests create a handle, attach handlers and start
 * a load; the handlers then raise flags, notify the testing module and analytics, pay rewards and
 * request the next ad. A closing interstitial can lead on to the review prompt, whose answer is
 * kept in the preferences. A later connectivity check may run the start-up sequence once more.
 */
#include "game/services/ads/ads_mediator.h"

#include <cmath>

#include "engine/components/animator.h"
#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/prefs/preference_store.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/services/ads/ads_testing_module.h"
#include "game/services/analytics/analytics_mediator.h"
#include "game/services/crosspromo/house_ad_server_data.h"
#include "game/services/persistent_singleton.h"
#include "game/state/static_variables.h"

namespace game {

// --- 1. Class-wide values and the singleton ------------------------------------------

engine::Ref<Ads_Mediator> Ads_Mediator::Ads_Mediator_instance;
bool Ads_Mediator::instantiated = false;
// While this is false, awake neither marks the object persistent nor records it in
// Ads_Mediator_instance.
bool Ads_Mediator::IsPersistent = true;
bool Ads_Mediator::Is_Internet_Avalible = false;
bool Ads_Mediator::Is_Interstitial_Avalible = false;
bool Ads_Mediator::Is_level_Completed = false;
bool Ads_Mediator::Is_Delay_Interstitial_Call = false;
bool Ads_Mediator::isRewarded_Ad_Available = false;
// Review answers are saved under this text. Changing it would orphan the stored value, and players
// who have already rated would be asked again.
std::string Ads_Mediator::RateUS_NewShow_Pref = "RateUS_NewShow_Pref";

// Puts the class-wide values back to what their definitions above give them, so the two lists must
// stay equal. A new static needs a line here and one in registerStatics. Only the reference to the
// instance is dropped; the object itself is not destroyed.
void Ads_Mediator::RestoreDefaults() {
    Ads_Mediator_instance = nullptr;
    instantiated = false;
    IsPersistent = true;
    Is_Internet_Avalible = false;
    Is_Interstitial_Avalible = false;
    Is_level_Completed = false;
    Is_Delay_Interstitial_Call = false;
    isRewarded_Ad_Available = false;
    RateUS_NewShow_Pref = "RateUS_NewShow_Pref";
}

// The result can be null, so callers test it before use, as ShowRewardVideo_AskPanel_OK does.
Ads_Mediator* Ads_Mediator::Instance(engine::World& world) {
    return singleton::resolve(world, Ads_Mediator_instance, instantiated,
                              {"Ads_Mediator", "Ads_Mediator", "Failed to load default Ads_Mediator prefab...",
                               "Problem during the creation of Ads_Mediator_instance"});
}

// The duplicate test comes first and returns early. Otherwise a second copy would reach the
// assignment below and take over Ads_Mediator_instance from an object that it then leaves to be
// destroyed.
void Ads_Mediator::awake() {
    if (singleton::anotherExists(*this)) {
        log().info("Destroying Ads_Mediator_instance, already exists...");
        world().destroy(object());
        return;
    }
    if (IsPersistent) {
        world().markPersistent(object());
        Ads_Mediator_instance = this;
    }
}

void Ads_Mediator::start() {
    // A duplicate that destroyed itself when it woke does nothing more; the
    // world still starts it before the end of the frame removes it.
    if (object().destroyRequested()) return;
    StartUp();
}

// Looked up through the world on each call instead of being cached, so there is no pointer to keep
// in step with the platform.
engine::AdsSdk& Ads_Mediator::sdk() const { return engine::platform(world()).ads(); }

// The order matters: the request configuration goes in before the SDK is initialised, and the unit
// ids are chosen before the requests that read them. It can run a second time from Check_Internet.
// On that pass a banner that has loaded is kept, because RequestBanner returns early, while the
// interstitial and the rewarded video are replaced.
void Ads_Mediator::StartUp() {
    if (IsFamilyAdsOn) {
        engine::RequestConfiguration configuration;
        configuration.tagForChildDirectedTreatment = engine::ChildDirectedTreatment::True;
        configuration.maxAdContentRating = engine::MaxAdContentRating::G;
        sdk().setRequestConfiguration(configuration);
    }
    // The requests read only the adUnitId_ fields, so this is the single place where test and
    // configured units are told apart. Changing IsTestIds later has no effect until StartUp runs
    // again.
    if (IsTestIds) {
        adUnitId_Interstitial = engine::test_ads::kInterstitialAndroid;
        adUnitId_Banner = engine::test_ads::kBannerAndroid;
        adUnitId_Rewarded_Video = engine::test_ads::kRewardedAndroid;
    } else {
        adUnitId_Interstitial = interstitial_id_AND;
        adUnitId_Banner = banner_id_AND;
        adUnitId_Rewarded_Video = rewarded_video_id_AND;
    }
    Ads_Initializer();
    RequestInterstitial();
    Request_Rewarded_Video();
    if (isBannerRequested) RequestBanner();
    // On the first pass OneTime_Skip normally turns this into a no-op that returns true. On the
    // re-run it performs a real check, and OnceOnly stops it from starting the sequence again.
    Check_Internet();
    if (ask_reward_txt)
        ask_reward_txt->text = "Watch Video to earn " + std::to_string(cash_rewardValue) + " free coins!";
}

// --- 4. Commands ---------------------------------------------------------------------------

void Ads_Mediator::Call_AdNetwork(Ads_Type command) {
    // There is no default case, so an unlisted value falls through to the end. The requests below
    // also use this switch to initialise the SDK, so a change to that case affects them as well.
    // The result of Show_Rewarded_Video is dropped here; callers that need it must call the method
    // directly.
    switch (command) {
        case Ads_Type::Initialze_AdNetwork:
            Ads_Initializer();
            break;
        case Ads_Type::Request_Banner:
            RequestBanner();
            break;
        case Ads_Type::Show_Banner:
            if (bannerView) bannerView->show();
            break;
        case Ads_Type::Hide_Banner:
            if (bannerView) bannerView->hide();
            break;
        case Ads_Type::Stop_Banner:
            StopBannerAd();
            break;
        case Ads_Type::Request_Interstitial:
            RequestInterstitial();
            break;
        case Ads_Type::Show_Interstitial:
            Show_Interstitial();
            break;
        case Ads_Type::Request_R_Ad:
            Request_Rewarded_Video();
            break;
        case Ads_Type::Show_R_Ad:
            Show_Rewarded_Video();
            break;
    }
}

// Runs many times in one session: once from StartUp, then again ahead of each interstitial or
// rewarded request. Whatever is added here must tolerate being repeated.
void Ads_Mediator::Ads_Initializer() { sdk().initialize(app_id_AND); }

// The three report methods pass a load state to the testing module. That module is optional, and
// without it they do nothing.
void Ads_Mediator::reportBanner(bool loaded) {
    if (_Ads_Testing_Module) _Ads_Testing_Module->Request_Banner_Status(loaded);
}
void Ads_Mediator::reportInterstitial(bool loaded) {
    if (_Ads_Testing_Module) _Ads_Testing_Module->Request_Inter_Status(loaded);
}
void Ads_Mediator::reportRewarded(bool loaded) {
    if (_Ads_Testing_Module) _Ads_Testing_Module->Request_Rvideo_Status(loaded);
}

// Banner ------------------------------------------------------------------------------------

void Ads_Mediator::RequestBanner() {
    // The flag rises in HandleOn_Banner_Loaded, not here. A loaded banner therefore blocks a new
    // request until StopBannerAd, while a request made during a pending load replaces the pending
    // banner.
    if (Is_Banner_Requested) return;
    bannerView = sdk().createBanner(adUnitId_Banner, engine::AdSize::banner(), BannerPosition);
    // The handlers capture this plain pointer to compare addresses and never dereference it.
    // Capturing the shared_ptr instead would make the ad own itself through its own handler list,
    // and it would never be freed.
    engine::BannerView* ad = bannerView.get();
    ad->onAdLoaded.add(
        [this, ad] {
            if (ad == bannerView.get())
                HandleOn_Banner_Loaded();
            else
                log().info("HandleAdLoaded event received for a replaced banner");
        },
        this);
    ad->onAdFailedToLoad.add(
        [this, ad](const engine::AdError& e) {
            if (ad == bannerView.get())
                HandleOn_Banner_FailedToLoad(e.message);
            else
                log().info("HandleFailedToReceiveAd event received for a replaced banner: " + e.message);
        },
        this);
    ad->onAdOpening.add([this] { HandleOn_Banner_Opened(); }, this);
    ad->onAdClosed.add([this] { HandleOn_Banner_Closed(); }, this);
    ad->onAdLeavingApplication.add([this] { HandleOn_Banner_LeavingApplication(); }, this);
    ad->load(engine::AdRequest{});
    // Shows the banner as not loaded while the answer is pending. Placing this after load is sound
    // only because results come in a later frame; a result delivered inside load would be
    // overwritten.
    reportBanner(false);
}

void Ads_Mediator::ShowBannerAd() {
    if (bannerView) bannerView->show();
}

void Ads_Mediator::HideBannerAd() {
    if (bannerView) bannerView->hide();
}

void Ads_Mediator::StopBannerAd() {
    if (!bannerView) return;
    bannerView->destroy();
    // Lets the next RequestBanner past its guard. Without this line no banner could be requested
    // after the first one had loaded.
    Is_Banner_Requested = false;
    reportBanner(false);
}

void Ads_Mediator::HandleOn_Banner_Loaded() {
    log().info("HandleAdLoaded event received");
    Is_Banner_Requested = true;
    reportBanner(true);
}

// Is_Banner_Requested stays false after a failure, so a later RequestBanner goes through. Nothing
// retries on its own from here.
void Ads_Mediator::HandleOn_Banner_FailedToLoad(const std::string& message) {
    log().info("HandleFailedToReceiveAd event received with message: " + message);
    reportBanner(false);
}

void Ads_Mediator::HandleOn_Banner_Opened() {
    log().info("HandleAdOpened event received");
    // Reads the stored instance directly, so an ad event never creates an analytics object. When
    // there is none, the event goes uncounted.
    if (Analytics_Mediator* analytics = Analytics_Mediator::Analytics_Mediator_instance.get())
        analytics->Call_Analytics(Analytics_Type::Show_Banner_Event, 0);
}

void Ads_Mediator::HandleOn_Banner_Closed() { log().info("HandleAdClosed event received"); }

void Ads_Mediator::HandleOn_Banner_LeavingApplication() { log().info("HandleAdLeavingApplication event received"); }

// Interstitial --------------------------------------------------------------------------------

void Ads_Mediator::RequestInterstitial() {
    if (Is_Interstitial_Requested) return;
    // Goes through the command switch to initialise the SDK before the ad is created, which also
    // covers calls that arrive before StartUp has run.
    Call_AdNetwork(Ads_Type::Initialze_AdNetwork);
    log().info("Interstitial Initialized successfuly");
    interstitial = sdk().createInterstitial(adUnitId_Interstitial);
    // Kept for the same address comparison as in RequestBanner: only the ad currently held may
    // change the availability flag. If ad A is replaced by ad B while loading, A's late result is
    // just logged and the flag waits for B.
    engine::InterstitialAd* ad = interstitial.get();
    ad->onAdLoaded.add(
        [this, ad] {
            if (ad == interstitial.get())
                HandleOn_Interstitial_AdLoaded();
            else
                log().info("HandleAdLoaded event received for a replaced interstitial");
        },
        this);
    ad->onAdFailedToLoad.add(
        [this, ad](const engine::AdError& e) {
            if (ad == interstitial.get())
                HandleOn_Interstitial_AdFailedToLoad(e.message);
            else
                log().info("HandleFailedToReceiveAd event received for a replaced interstitial: " + e.message);
        },
        this);
    ad->onAdOpening.add([this] { HandleOn_Interstitial_AdOpened(); }, this);
    ad->onAdClosed.add([this] { HandleOn_Interstitial_AdClosed(); }, this);
    ad->onAdLeavingApplication.add([this] { HandleOn_Interstitial_AdLeavingApplication(); }, this);
    ad->load(engine::AdRequest{});
    // The new ad has not loaded yet, whatever the previous one had reached. This relies on the
    // load result arriving later; HandleOn_Interstitial_AdLoaded then sets the flag to true.
    Is_Interstitial_Avalible = false;
    reportInterstitial(false);
}

void Ads_Mediator::Show_Interstitial() {
    // Asks the ad itself, not Is_Interstitial_Avalible, so the decision rests on the handle about
    // to be shown. On this path nothing is queued to show later: the caller has to call again once
    // the new ad has loaded.
    if (!interstitial || !interstitial->isLoaded()) {
        Call_AdNetwork(Ads_Type::Request_Interstitial);
        log().error("Interstitial Not Ready");
        return;
    }
    log().info("Interstitial Show");
    interstitial->show();
    // The routine waits on its own, so this method returns without blocking the game for those
    // seconds.
    startRoutine(DelayedInterstitialRequest(), "Ads_Mediator.RequestInterstitial in 5 s");
    Is_Interstitial_Requested = false;
}

// The request is made when the wait ends, using the unit id and handle as they stand at that
// moment, not as they were when the ad was shown.
engine::Routine Ads_Mediator::DelayedInterstitialRequest() {
    co_await engine::Wait{5.0f};
    RequestInterstitial();
}

void Ads_Mediator::Clear_Interstital_Memory() {
    if (interstitial) interstitial->destroy();
}

void Ads_Mediator::HandleOn_Interstitial_AdLoaded() {
    log().info("HandleAdLoaded event received");
    Is_Interstitial_Avalible = true;
    reportInterstitial(true);
}

// Is_Interstitial_Avalible needs no change, because the request already set it to false. The next
// attempt comes from a later request, for instance when Show_Interstitial finds nothing loaded.
void Ads_Mediator::HandleOn_Interstitial_AdFailedToLoad(const std::string& message) {
    log().info("HandleFailedToReceiveAd event received with message: " + message);
    reportInterstitial(false);
}

// Is_Delay_Interstitial_Call selects which of two analytics events is sent. It must therefore be
// set before the show and still hold when the ad opens, which is why it is cleared at the close
// and not here.
void Ads_Mediator::HandleOn_Interstitial_AdOpened() {
    log().info("HandleAdOpened event received");
    if (Analytics_Mediator* analytics = Analytics_Mediator::Analytics_Mediator_instance.get())
        analytics->Call_Analytics(Is_Delay_Interstitial_Call ? Analytics_Type::Show_Interstitial_Event_At_timer
                                                             : Analytics_Type::Show_Interstitial_Event,
                                  0);
}

// Requests the next ad first, then opens the review prompt if a won level led to this one.
// Clearing Is_Delay_Interstitial_Call makes the next interstitial count as an ordinary one unless
// the countdown sets it again. Is_level_Completed is left as it is.
void Ads_Mediator::HandleOn_Interstitial_AdClosed() {
    RequestInterstitial();
    if (Is_level_Completed) Call_Review_Request();
    Is_Delay_Interstitial_Call = false;
    log().info("HandleAdClosed event received");
}

void Ads_Mediator::HandleOn_Interstitial_AdLeavingApplication() {
    log().info("HandleAdLeavingApplication event received");
}

// Rewarded video ---------------------------------------------------------------------------------

void Ads_Mediator::Request_Rewarded_Video() {
    Call_AdNetwork(Ads_Type::Initialze_AdNetwork);
    // Lowered before the new handle exists, so readers of the class-wide flag do not take the
    // previous video's state for the new one's. HandleRewardedAdLoaded raises it again.
    isRewarded_Ad_Available = false;
    rewardedAd = sdk().createRewarded(adUnitId_Rewarded_Video);
    // Only the two load results are compared with the current handle. The reward and close
    // handlers are not, since a video can be replaced while it is on screen and its reward must
    // still be paid.
    engine::RewardedAd* ad = rewardedAd.get();
    ad->onAdLoaded.add(
        [this, ad] {
            if (ad == rewardedAd.get())
                HandleRewardedAdLoaded();
            else
                log().info("HandleRewardedAdLoaded event received for a replaced video");
        },
        this);
    ad->onAdFailedToLoad.add(
        [this, ad](const engine::AdError& e) {
            if (ad == rewardedAd.get())
                HandleRewardedAdFailedToLoad(e.message);
            else
                log().info("HandleRewardedAdFailedToLoad event received for a replaced video: " + e.message);
        },
        this);
    ad->onAdOpening.add([this] { HandleRewardedAdOpening(); }, this);
    ad->onAdFailedToShow.add([this](const engine::AdError& e) { HandleRewardedAdFailedToShow(e.message); }, this);
    ad->onUserEarnedReward.add([this](const engine::Reward& r) { HandleUserEarnedReward(r.amount, r.type); }, this);
    ad->onAdClosed.add([this] { HandleRewardedAdClosed(); }, this);
    ad->load(engine::AdRequest{});
    reportRewarded(false);
    log().info("Rewarded_Video Initialized");
}

bool Ads_Mediator::Show_Rewarded_Video() {
    if (!rewardedAd) {
        log().info("Ad = null");
    } else {
        log().info("R_V_1");
        if (rewardedAd->isLoaded()) {
            rewardedAd->show();
            log().info("R_V_11");
        } else {
            log().info("Ad_Not_Loaded");
        }
    }
    // This flag is raised by a load and lowered by a close. It is not derived from the branch
    // taken above, so it does not tell whether show was called.
    return Rewarded_Ad_Avalible;
}

void Ads_Mediator::HandleRewardedAdLoaded() {
    log().info("HandleRewardedAdLoaded event received");
    // Two flags record the same load but fall at different times: isRewarded_Ad_Available with
    // each new request, Rewarded_Ad_Avalible when a video closes.
    Rewarded_Ad_Avalible = true;
    isRewarded_Ad_Available = true;
    reportRewarded(true);
}

void Ads_Mediator::HandleRewardedAdFailedToLoad(const std::string& message) {
    log().info("HandleRewardedAdFailedToLoad event received with message: " + message);
    reportRewarded(false);
}

void Ads_Mediator::HandleRewardedAdOpening() {
    log().info("HandleRewardedAdOpening event received");
    if (Analytics_Mediator* analytics = Analytics_Mediator::Analytics_Mediator_instance.get())
        analytics->Call_Analytics(Analytics_Type::Show_RewardedVideo_Event, 0);
}

void Ads_Mediator::HandleRewardedAdFailedToShow(const std::string& message) {
    log().info("HandleRewardedAdFailedToShow event received with message: " + message);
    reportRewarded(false);
}

void Ads_Mediator::HandleUserEarnedReward(double amount, const std::string& type) {
    // As a player reads an amount: "10 coins", not "10.0 coins"; a fraction
    // keeps its shortest exact form.
    bool whole = std::isfinite(amount) && amount == std::trunc(amount) && std::fabs(amount) < 1e15;
    // The bound in the test above keeps the conversion inside the range of int64_t. So 10.0 prints
    // as 10, while 2.5 goes through the JSON writer. The text is for the log only.
    std::string shown = whole ? std::to_string(int64_t(amount)) : engine::Json(amount).dump();
    log().info("HandleRewardedAdRewarded event received for " + shown + " " + type);
    engine::PreferenceStore& store = prefs();
    // The player is paid cash_rewardValue, not the amount the SDK reports. With 200 stored and
    // cash_rewardValue at 50, the new balance is 250 whatever amount holds. The panel shows the
    // same field, so the text and the payment agree.
    store.setInt(StaticVariables::Cash, store.getInt(StaticVariables::Cash) + cash_rewardValue);
    ShowRewardCollectPanel();
    // Replaces the handle while the rewarded video may still be open. Its close event arrives all
    // the same, and HandleRewardedAdClosed then makes a request of its own.
    Request_Rewarded_Video();
}

void Ads_Mediator::HandleRewardedAdClosed() {
    log().info("HandleRewardedAdClosed event received");
    // Lowered before the request, so Show_Rewarded_Video returns false until another video has
    // loaded.
    Rewarded_Ad_Avalible = false;
    Request_Rewarded_Video();
}

// --- 6. Rewarded-video panels ----------------------------------------------------------------

void Ads_Mediator::ShowRewardVideo_AskPanel() {
    if (AskWatchVideoPanel) AskWatchVideoPanel->setActive(true);
}

// The ask panel closes in either case, so the video or the warning does not appear with the
// question still open. Availability is tested here because Show_Rewarded_Video only logs when
// nothing is loaded, and the player would see no response.
void Ads_Mediator::ShowRewardVideo_AskPanel_OK() {
    if (AskWatchVideoPanel) AskWatchVideoPanel->setActive(false);
    if (rewardedAd && rewardedAd->isLoaded()) {
        if (Ads_Mediator* mediator = Instance(world())) mediator->Show_Rewarded_Video();
    } else {
        Diaplay_Warning("No Video Ad Available!");
    }
}

void Ads_Mediator::ShowRewardVideo_AskPanel_Close() {
    if (AskWatchVideoPanel) AskWatchVideoPanel->setActive(false);
}

void Ads_Mediator::GetCashPanel_Collect() {
    if (GetCashPanel) GetCashPanel->setActive(false);
}

void Ads_Mediator::ShowRewardCollectPanel() {
    if (reward_txt)
        reward_txt->text = "You have been awarded a reward of " + std::to_string(cash_rewardValue) + " dollers.";
    if (GetCashPanel) GetCashPanel->setActive(true);
}

void Ads_Mediator::Diaplay_Warning(std::string message) {
    if (NoAdAvailable_Panel) NoAdAvailable_Panel->setActive(false);
    // Written while the panel is inactive, so it opens with the new message already in place.
    if (Warning_text) Warning_text->text = std::move(message);
    if (NoAdAvailable_Panel) NoAdAvailable_Panel->setActive(true);
}

// --- 7. Review prompt, store links, connectivity ------------------------------------------

void Ads_Mediator::Call_Review_Request() {
    engine::PreferenceStore& store = prefs();
    // A missing key and a stored 0 both open the prompt. Testing hasKey first means a new player
    // is asked without relying on what getInt returns for an absent key.
    if (!store.hasKey(RateUS_NewShow_Pref) || store.getInt(RateUS_NewShow_Pref) == 0) ShowReviewPanel();
}

void Ads_Mediator::ShowReviewPanel() {
    if (Review_Panel) Review_Panel->setActive(true);
}

// Choosing a star is what makes the submit button usable: it lights the label, allows presses and
// starts the button's animator. The choice is only stored in starID; Review_Submit acts on it.
void Ads_Mediator::Star_Pressed(int starid) {
    SetStarColor(starid);
    if (SubmitBtn_Text) SubmitBtn_Text->color = Highlight_TextColor;
    starID = starid;
    if (Review_SubBtn) {
        Review_SubBtn->interactable = true;
        if (auto* animator = Review_SubBtn->object().getComponent<engine::Animator>()) animator->setEnabled(true);
    }
}

// All stars are reset before any is lit, so going from four stars down to two clears the third and
// fourth. Null entries are skipped.
void Ads_Mediator::SetStarColor(int starid) {
    for (auto& star : Stars)
        if (star) star->color = Normal_StarColor;
    // The star number is 1-based and the index 0-based: with five stars, 3 lights indexes 0, 1 and
    // 2. A number of 0 or less lights none, and one above the size lights them all without running
    // past the end.
    for (int i = 0; i < starid && i < int(Stars.size()); ++i)
        if (Stars[size_t(i)]) Stars[size_t(i)]->color = Highlight_StarColor;
}

void Ads_Mediator::Review_Submit() {
    // With 2 stars the prompt closes as declined; with 3 the store link opens. A starID still at
    // its initial 0 counts as a decline.
    if (starID < 3)
        Review_NoThanks();
    else
        Review_Now();
}

void Ads_Mediator::Review_Now() {
    engine::platform(world()).links().open(rateus_link_AND);
    if (Review_Panel) Review_Panel->setActive(false);
    // The stored 1 is what keeps Call_Review_Request from opening the prompt again.
    prefs().setInt(RateUS_NewShow_Pref, 1);
}

void Ads_Mediator::Review_NoThanks() {
    // Storing 0 records a decline that does not last: the next Call_Review_Request opens the
    // prompt again.
    prefs().setInt(RateUS_NewShow_Pref, 0);
    if (Review_Panel) Review_Panel->setActive(false);
    if (SubmitBtn_Text) SubmitBtn_Text->color = Normal_TextColor;
    for (auto& star : Stars)
        if (star) star->color = Normal_StarColor;
    if (Review_SubBtn) {
        if (auto* animator = Review_SubBtn->object().getComponent<engine::Animator>()) animator->setEnabled(false);
        // Set after the animator is switched off, so the button rests at normal size whatever
        // scale the animation had reached.
        Review_SubBtn->object().transform().setLocalScale(engine::Vec3(1));
    }
}

// Opens the same link as Review_Now but stores nothing, so it does not change whether the review
// prompt appears.
void Ads_Mediator::RateUs() { engine::platform(world()).links().open(rateus_link_AND); }

void Ads_Mediator::MoreApps() { engine::platform(world()).links().open(moreapps_link_AND); }

bool Ads_Mediator::Check_Internet() {
    // The skipped check returns true without looking at the network and leaves
    // Is_Internet_Avalible unchanged. A true result is therefore not proof of a connection on that
    // call.
    if (OneTime_Skip) {
        OneTime_Skip = false;
        return true;
    }
    if (!engine::platform(world()).reachability().internetReachable()) {
        log().error("Check internet connection!");
        if (Internet_Connection_Panel) {
            // Switching the panel off and on makes an already open panel open afresh, so a failed
            // retry is visible to the player.
            Internet_Connection_Panel->setActive(false);
            Internet_Connection_Panel->setActive(true);
        }
        Is_Internet_Avalible = false;
        return false;
    }
    log().info("Internet connection Avalible!");
    if (Internet_Connection_Panel) Internet_Connection_Panel->setActive(false);
    Is_Internet_Avalible = true;
    // The start-up is repeated only when a house-ad object exists and has not loaded its data.
    // With no such object the check just updates the flag and the panel.
    HouseAdServerData* house = HouseAdServerData::HouseAd_instance.get();
    if (house && !house->isLoaded && !OnceOnly) {
        // Must be set before StartUp, because StartUp calls Check_Internet again. With the house
        // data still not loaded, the two would otherwise call each other without end. As it stands
        // the inner call finds OnceOnly true, skips this block and returns.
        OnceOnly = true;
        StartUp();
    }
    return true;
}

// Drops the result, giving the registered operation a plain void form for a retry.
void Ads_Mediator::Check_Internet_TryAgain() { Check_Internet(); }

void Ads_Mediator::ShowNoNetPanel() {
    if (Internet_Connection_Panel) Internet_Connection_Panel->setActive(true);
}

// --- Reflection -------------------------------------------------------------------------------

void Ads_Mediator::reflect(engine::TypeBuilder<Ads_Mediator>& t) {
    using M = Ads_Mediator;
    // Members are registered under text names that repeat their spelling, so renaming a member
    // means deciding about its string too. The three ad handles and the SDK event handlers are not
    // registered.
    t.name("Ads_Mediator")
        .base<engine::Behaviour>()
        .field("IsTestIds", &M::IsTestIds)
        .field("IsFamilyAdsOn", &M::IsFamilyAdsOn)
        .field("isBannerRequested", &M::isBannerRequested)
        .field("BannerPosition", &M::BannerPosition)
        .field("app_id_AND", &M::app_id_AND)
        .field("banner_id_AND", &M::banner_id_AND)
        .field("interstitial_id_AND", &M::interstitial_id_AND)
        .field("rewarded_video_id_AND", &M::rewarded_video_id_AND)
        .field("app_id_IOS", &M::app_id_IOS)
        .field("banner_id_IOS", &M::banner_id_IOS)
        .field("interstitial_id_IOS", &M::interstitial_id_IOS)
        .field("rewarded_video_id_IOS", &M::rewarded_video_id_IOS)
        .field("cash_rewardValue", &M::cash_rewardValue)
        .field("AskWatchVideoPanel", &M::AskWatchVideoPanel)
        .field("GetCashPanel", &M::GetCashPanel)
        .field("ask_reward_txt", &M::ask_reward_txt)
        .field("reward_txt", &M::reward_txt)
        .field("NoAdAvailable_Panel", &M::NoAdAvailable_Panel)
        .field("Warning_text", &M::Warning_text)
        .field("_Ads_Testing_Module", &M::_Ads_Testing_Module)
        .field("Review_Panel", &M::Review_Panel)
        .field("Stars", &M::Stars)
        .field("Normal_StarColor", &M::Normal_StarColor)
        .field("Highlight_StarColor", &M::Highlight_StarColor)
        .field("Normal_TextColor", &M::Normal_TextColor)
        .field("Highlight_TextColor", &M::Highlight_TextColor)
        .field("starID", &M::starID)
        .field("Review_SubBtn", &M::Review_SubBtn)
        .field("SubmitBtn_Text", &M::SubmitBtn_Text)
        .field("rateus_link_AND", &M::rateus_link_AND)
        .field("moreapps_link_AND", &M::moreapps_link_AND)
        .field("rateus_link_IOS", &M::rateus_link_IOS)
        .field("moreapps_link_IOS", &M::moreapps_link_IOS)
        .field("Internet_Connection_Panel", &M::Internet_Connection_Panel)
        .field("OneTime_Skip", &M::OneTime_Skip)
        .field("OnceOnly", &M::OnceOnly)
        .field("adUnitId_Interstitial", &M::adUnitId_Interstitial)
        .field("adUnitId_Banner", &M::adUnitId_Banner)
        .field("adUnitId_Rewarded_Video", &M::adUnitId_Rewarded_Video)
        .field("Is_Banner_Requested", &M::Is_Banner_Requested)
        .field("Is_Interstitial_Requested", &M::Is_Interstitial_Requested)
        .field("Rewarded_Ad_Avalible", &M::Rewarded_Ad_Avalible)
        .op("Call_AdNetwork", &M::Call_AdNetwork)
        .op("Ads_Initializer", &M::Ads_Initializer)
        .op("RequestBanner", &M::RequestBanner)
        .op("ShowBannerAd", &M::ShowBannerAd)
        .op("HideBannerAd", &M::HideBannerAd)
        .op("StopBannerAd", &M::StopBannerAd)
        .op("RequestInterstitial", &M::RequestInterstitial)
        .op("Show_Interstitial", &M::Show_Interstitial)
        .op("Clear_Interstital_Memory", &M::Clear_Interstital_Memory)
        .op("Request_Rewarded_Video", &M::Request_Rewarded_Video)
        .op("Show_Rewarded_Video", &M::Show_Rewarded_Video)
        .op("ShowRewardVideo_AskPanel", &M::ShowRewardVideo_AskPanel)
        .op("ShowRewardVideo_AskPanel_OK", &M::ShowRewardVideo_AskPanel_OK)
        .op("ShowRewardVideo_AskPanel_Close", &M::ShowRewardVideo_AskPanel_Close)
        .op("GetCashPanel_Collect", &M::GetCashPanel_Collect)
        .op("ShowRewardCollectPanel", &M::ShowRewardCollectPanel)
        .op("Diaplay_Warning", &M::Diaplay_Warning)
        .op("Call_Review_Request", &M::Call_Review_Request)
        .op("ShowReviewPanel", &M::ShowReviewPanel)
        .op("Star_Pressed", &M::Star_Pressed)
        .op("SetStarColor", &M::SetStarColor)
        .op("Review_Submit", &M::Review_Submit)
        .op("Review_Now", &M::Review_Now)
        .op("Review_NoThanks", &M::Review_NoThanks)
        .op("RateUs", &M::RateUs)
        .op("MoreApps", &M::MoreApps)
        .op("Check_Internet", &M::Check_Internet)
        .op("Check_Internet_TryAgain", &M::Check_Internet_TryAgain)
        .op("ShowNoNetPanel", &M::ShowNoNetPanel);
}

// Registers addresses, not copies, so the registry refers to the live values. The list covers the
// same statics that RestoreDefaults resets.
void Ads_Mediator::registerStatics(engine::TypeRegistry& r) {
    const std::string c = "Ads_Mediator";
    r.addStatic(c, "Ads_Mediator_instance", &Ads_Mediator_instance);
    r.addStatic(c, "instantiated", &instantiated);
    r.addStatic(c, "IsPersistent", &IsPersistent);
    r.addStatic(c, "Is_Internet_Avalible", &Is_Internet_Avalible);
    r.addStatic(c, "Is_Interstitial_Avalible", &Is_Interstitial_Avalible);
    r.addStatic(c, "Is_level_Completed", &Is_level_Completed);
    r.addStatic(c, "Is_Delay_Interstitial_Call", &Is_Delay_Interstitial_Call);
    r.addStatic(c, "isRewarded_Ad_Available", &isRewarded_Ad_Available);
    r.addStatic(c, "RateUS_NewShow_Pref", &RateUS_NewShow_Pref);
}

}  // namespace game
