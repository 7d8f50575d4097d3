// Ads_Mediator: the one object through which the game uses the ads SDK. It
// owns the banner, the interstitial and the rewarded video, keeps the
// class-wide flags the missions and menus read, drives the rewarded-video
// panels, and carries the review prompt, the store links and the
// connectivity check. A persistent singleton (game/services/
// persistent_singleton.h) from the template "Ads_Mediator".
//
// Sections of the class:
//   1. Class-wide values and the singleton
//   2. Configuration (the template's fields)
//   3. Run-time state
//   4. Commands
//   5. SDK event handlers
//   6. Rewarded-video panels
//   7. Review prompt, store links, connectivity
//
// The SDK answers in later frames, on the main thread, through the handlers
// of section 5; no handler runs inside a request or a show. Every request
// replaces the format's handle; the ad it replaces keeps its handlers, so a
// shown ad that was replaced still reports its opening, close and reward.
// Only a load result of a replaced ad is set aside (logged, nothing else):
// it speaks of an ad that can no longer be shown.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/platform/ads_sdk.h"
#include "engine/scene/component.h"
#include "game/services/ads/ads_type.h"

namespace engine {
class World;
class TypeRegistry;
class Text;
class Image;
class Button;
}  // namespace engine

namespace game {

class Ads_Testing_Module;

class Ads_Mediator : public engine::Behaviour {
public:
    // --- 1. Class-wide values and the singleton -------------------------------
    static engine::Ref<Ads_Mediator> Ads_Mediator_instance;
    static bool instantiated;
    static bool IsPersistent;
    static bool Is_Internet_Avalible;      // result of the last connectivity check
    static bool Is_Interstitial_Avalible;  // the current interstitial has loaded
    // Set by callers right before they show an interstitial: true after a won
    // level; the close of that interstitial then asks for the review prompt.
    static bool Is_level_Completed;
    static bool Is_Delay_Interstitial_Call;  // the countdown asked for the show
    static bool isRewarded_Ad_Available;     // the current rewarded video has loaded
    static std::string RateUS_NewShow_Pref;  // the review prompt's preference key

    // The live one, else a copy of the template "Ads_Mediator", else a bare
    // object; null only when even that could not be made (logged).
    static Ads_Mediator* Instance(engine::World& world);

    // --- 2. Configuration ----------------------------------------------------------
    bool IsTestIds = true;  // use the SDK's published test units
    bool IsFamilyAdsOn = false;
    bool isBannerRequested = true;
    engine::AdPosition BannerPosition = engine::AdPosition::TopLeft;
    std::string app_id_AND;
    std::string banner_id_AND, interstitial_id_AND, rewarded_video_id_AND;
    std::string app_id_IOS, banner_id_IOS, interstitial_id_IOS, rewarded_video_id_IOS;  // carried
    int cash_rewardValue = 0;
    engine::Ref<engine::SceneObject> AskWatchVideoPanel;
    engine::Ref<engine::SceneObject> GetCashPanel;
    engine::Ref<engine::Text> ask_reward_txt;
    engine::Ref<engine::Text> reward_txt;
    engine::Ref<engine::SceneObject> NoAdAvailable_Panel;
    engine::Ref<engine::Text> Warning_text;
    engine::Ref<Ads_Testing_Module> _Ads_Testing_Module;

    // Review prompt, links, connectivity.
    engine::Ref<engine::SceneObject> Review_Panel;
    std::vector<engine::Ref<engine::Image>> Stars;  // from the first star
    engine::Color Normal_StarColor{1, 1, 1, 1};
    engine::Color Highlight_StarColor{1, 0.85f, 0.1f, 1};
    engine::Color Normal_TextColor{0.5f, 0.5f, 0.5f, 1};
    engine::Color Highlight_TextColor{1, 1, 1, 1};
    engine::Ref<engine::Button> Review_SubBtn;  // carries an Animator
    engine::Ref<engine::Text> SubmitBtn_Text;
    std::string rateus_link_AND, moreapps_link_AND;
    std::string rateus_link_IOS, moreapps_link_IOS;  // carried
    engine::Ref<engine::SceneObject> Internet_Connection_Panel;
    bool OneTime_Skip = true;  // the next connectivity check is skipped
    bool OnceOnly = false;     // a check has re-run the start-up already

    // --- 3. Run-time state ------------------------------------------------------------
    int starID = 0;
    std::string adUnitId_Interstitial, adUnitId_Banner, adUnitId_Rewarded_Video;
    std::shared_ptr<engine::BannerView> bannerView;
    std::shared_ptr<engine::InterstitialAd> interstitial;
    std::shared_ptr<engine::RewardedAd> rewardedAd;
    bool Is_Banner_Requested = false;
    bool Is_Interstitial_Requested = false;  // consulted by the request; nothing sets it
    bool Rewarded_Ad_Avalible = false;

    // --- 4. Commands ---------------------------------------------------------------------
    // Values outside Ads_Type do nothing.
    void Call_AdNetwork(Ads_Type command);
    void Ads_Initializer();
    void RequestBanner();
    void ShowBannerAd();
    void HideBannerAd();
    void StopBannerAd();
    void RequestInterstitial();
    // Shows the loaded interstitial, and asks for the next one 5 s of game
    // time later; when none is loaded it asks for one and shows nothing.
    void Show_Interstitial();
    void Clear_Interstital_Memory();
    void Request_Rewarded_Video();
    bool Show_Rewarded_Video();  // returns Rewarded_Ad_Avalible

    // --- 5. SDK event handlers --------------------------------------------------------
    void HandleOn_Banner_Loaded();
    void HandleOn_Banner_FailedToLoad(const std::string& message);
    void HandleOn_Banner_Opened();
    void HandleOn_Banner_Closed();
    void HandleOn_Banner_LeavingApplication();
    void HandleOn_Interstitial_AdLoaded();
    void HandleOn_Interstitial_AdFailedToLoad(const std::string& message);
    void HandleOn_Interstitial_AdOpened();
    void HandleOn_Interstitial_AdClosed();
    void HandleOn_Interstitial_AdLeavingApplication();
    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad(const std::string& message);
    void HandleRewardedAdOpening();
    void HandleRewardedAdFailedToShow(const std::string& message);
    void HandleUserEarnedReward(double amount, const std::string& type);
    void HandleRewardedAdClosed();

    // --- 6. Rewarded-video panels --------------------------------------------------
    void ShowRewardVideo_AskPanel();
    void ShowRewardVideo_AskPanel_OK();
    void ShowRewardVideo_AskPanel_Close();
    void GetCashPanel_Collect();
    void ShowRewardCollectPanel();
    // Re-opens the warning panel with the message, so that its opening plays again.
    void Diaplay_Warning(std::string message);

    // --- 7. Review prompt, store links, connectivity -------------------------------
    // Opens the prompt unless the player has rated (the key holds 1).
    void Call_Review_Request();
    void ShowReviewPanel();
    void Star_Pressed(int starid);  // 1 for the first star
    void SetStarColor(int starid);
    void Review_Submit();  // three stars or more rate, fewer decline
    void Review_Now();
    void Review_NoThanks();
    void RateUs();
    void MoreApps();
    // The first check of a run is skipped (true). Without a connection the
    // no-internet panel re-opens and false is returned.
    bool Check_Internet();
    void Check_Internet_TryAgain();
    void ShowNoNetPanel();

    // Lifecycle: a duplicate destroys its object when it wakes; the start-up
    // sequence runs when the singleton starts.
    void awake() override;
    void start() override;

    static void reflect(engine::TypeBuilder<Ads_Mediator>& t);
    static void registerStatics(engine::TypeRegistry& registry);
    static void RestoreDefaults();

private:
    // The start-up sequence: request configuration, unit ids, initialise,
    // requests, connectivity check, the ask panel's text.
    void StartUp();
    engine::Routine DelayedInterstitialRequest();
    void reportInterstitial(bool loaded);
    void reportBanner(bool loaded);
    void reportRewarded(bool loaded);
    engine::AdsSdk& sdk() const;
};

}  // namespace game
