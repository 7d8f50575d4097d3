// The mobile ads SDK stand-in: initialisation, the global request
// configuration, banner, interstitial and rewarded-video objects with their
// events, the published test unit identifiers, and a simulated ad network
// behind them.
//
// Sections:
//   1. Values: errors, rewards, sizes, positions, the request configuration
//   2. Events
//   3. The ad objects
//   4. The simulated network
//   5. AdsSdk, the entry point (reached through platform(world).ads())
//   6. AdOverlay, the scene object of an ad on screen
//
// Timing is the network's, in unscaled seconds, so it does not freeze with
// the game's time scale and is the same on every machine: a load answers
// (loaded, or failed with "No fill.") in the first frame pump after its
// format's latency has passed, and never in the frame it was asked for.
// Every event is queued and handed to its handlers in a frame pump on the
// main thread, at the earliest in the frame after the call that caused it;
// no handler ever runs inside load() or show(). Events of one ad arrive in
// the order they happened.
//
// A banner is on screen only while the game holds it: one the game lets go
// of (every handle createBanner gave is gone, as when a newer banner replaces
// it) still answers its load, but never shows, and its strip leaves the
// screen by the next frame pump.
//
// A shown interstitial or rewarded video is an overlay: a persistent root
// object with an AdOverlay component that a window client draws and whose
// Close (and Watch, for a video) it calls. A rewarded video pays (the
// reward event) only once it has played to its end: its duration elapsing
// on screen, or Watch. Closing it earlier pays nothing.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/reflect/type.h"
#include "engine/scene/component.h"

namespace engine {

class World;
class MainThreadQueue;
class SceneObject;
class AdsSdk;

// --- 1. Values ------------------------------------------------------------------------

enum class AdFormat { Banner, Interstitial, Rewarded };

const char* adFormatName(AdFormat format);  // "banner", "interstitial", "rewarded"
// False when the name is none of those three.
bool adFormatFromName(std::string_view name, AdFormat& out);

// The SDK's published test identifiers: they always serve test ads.
namespace test_ads {
inline constexpr const char* kAppIdAndroid = "ca-app-pub-3940256099942544~3347511713";
inline constexpr const char* kAppIdIos = "ca-app-pub-3940256099942544~1458002511";
inline constexpr const char* kBannerAndroid = "ca-app-pub-3940256099942544/6300978111";
inline constexpr const char* kInterstitialAndroid = "ca-app-pub-3940256099942544/1033173712";
inline constexpr const char* kRewardedAndroid = "ca-app-pub-3940256099942544/5224354917";
inline constexpr const char* kBannerIos = "ca-app-pub-3940256099942544/2934735716";
inline constexpr const char* kInterstitialIos = "ca-app-pub-3940256099942544/4411468910";
inline constexpr const char* kRewardedIos = "ca-app-pub-3940256099942544/1712485313";
}  // namespace test_ads

struct AdError {
    // The SDK's codes: 0 internal error, 1 invalid request, 2 network error,
    // 3 no fill.
    static constexpr int kInternalError = 0;
    static constexpr int kInvalidRequest = 1;
    static constexpr int kNetworkError = 2;
    static constexpr int kNoFill = 3;
    int code = kInternalError;
    std::string message;
};

struct Reward {
    std::string type = "coins";
    double amount = 10;
};

// An impression's estimated earnings.
struct AdValue {
    int64_t valueMicros = 0;
    std::string currencyCode = "USD";
};

struct AdSize {
    int width = 320;
    int height = 50;
    static AdSize banner() { return {320, 50}; }  // the standard banner
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

enum class ChildDirectedTreatment { Unspecified, False, True };
enum class MaxAdContentRating { Unspecified, G, PG, T, MA };

struct RequestConfiguration {
    ChildDirectedTreatment tagForChildDirectedTreatment = ChildDirectedTreatment::Unspecified;
    MaxAdContentRating maxAdContentRating = MaxAdContentRating::Unspecified;
};

// A plain request; keywords are carried, not used.
struct AdRequest {
    std::vector<std::string> keywords;
};

struct InitializationStatus {
    bool complete = true;
};

// --- 2. Events ------------------------------------------------------------------------

// A list of handlers. A handler added with an owner (a component, usually
// `this`) is skipped once that owner is destroyed, so an ad that outlives
// the object that asked for it never calls into a dead one.
template <class... Args>
class AdEvent {
public:
    int add(std::function<void(Args...)> handler, const Object* owner = nullptr) {
        m_handlers.push_back({m_nextId, owner ? owner->handle() : HandleId{}, owner != nullptr, std::move(handler)});
        return m_nextId++;
    }
    void remove(int id) {
        std::erase_if(m_handlers, [id](const Entry& e) { return e.id == id; });
    }
    size_t size() const { return m_handlers.size(); }

    // The SDK's side: calls every live handler, in the order they were added.
    void emit(const Args&... args) const {
        auto handlers = m_handlers;  // a handler may add or remove others
        for (const Entry& e : handlers) {
            if (e.hasOwner && !Object::lookup(e.owner)) continue;
            if (e.handler) e.handler(args...);
        }
    }

private:
    struct Entry {
        int id;
        HandleId owner;
        bool hasOwner;
        std::function<void(Args...)> handler;
    };
    std::vector<Entry> m_handlers;
    int m_nextId = 1;
};

// --- 3. The ad objects --------------------------------------------------------------------

enum class AdState { Idle, Loading, Loaded, Showing, Destroyed };

class Ad : public std::enable_shared_from_this<Ad> {
public:
    virtual ~Ad() = default;
    Ad(const Ad&) = delete;
    Ad& operator=(const Ad&) = delete;

    AdFormat format() const { return m_format; }
    const std::string& unitId() const { return m_unitId; }
    AdState state() const { return m_state; }
    bool isLoaded() const { return m_state == AdState::Loaded; }

    // Asks the network for an ad; answers with onAdLoaded or onAdFailedToLoad.
    // A new load replaces one still waiting for its answer. Ignored while
    // shown and after destroy().
    void load(const AdRequest& request = {});
    // Releases the ad: no event of it is delivered after this, and an
    // overlay of it leaves the screen.
    void destroy();

    AdEvent<> onAdLoaded;
    AdEvent<AdError> onAdFailedToLoad;
    AdEvent<> onAdOpening;  // shown (banner: clicked open)
    AdEvent<> onAdClosed;
    AdEvent<AdValue> onPaidEvent;      // an impression
    AdEvent<> onAdLeavingApplication;  // a click leaves for the advertiser

protected:
    Ad(AdsSdk& sdk, AdFormat format, std::string unitId) : m_sdk(&sdk), m_format(format), m_unitId(std::move(unitId)) {}
    AdsSdk& sdk() const { return *m_sdk; }

private:
    friend class AdsSdk;
    friend class AdOverlay;
    AdsSdk* m_sdk;
    AdFormat m_format;
    std::string m_unitId;
    AdState m_state = AdState::Idle;
    uint64_t m_loadTicket = 0;  // tells a stale answer from the current one
    Ref<SceneObject> m_overlay;
};

class BannerView final : public Ad {
public:
    BannerView(AdsSdk& sdk, std::string unitId, AdSize size, AdPosition position)
        : Ad(sdk, AdFormat::Banner, std::move(unitId)), m_size(size), m_position(position) {}

    AdSize size() const { return m_size; }
    AdPosition position() const { return m_position; }
    // A loaded banner shows itself unless hidden; these switch it.
    void show();
    void hide();
    bool visible() const { return m_visible; }

private:
    friend class AdsSdk;
    AdSize m_size;
    AdPosition m_position;
    bool m_visible = true;
    bool m_released = false;  // the game holds no handle of it any more
};

// Interstitials and rewarded videos: shown full screen once per load.
class FullScreenAd : public Ad {
public:
    // Puts the loaded ad on screen (onAdOpening, onPaidEvent follow); when it
    // is not loaded, or another full-screen ad is on screen, nothing shows
    // and onAdFailedToShow follows.
    void show();

    AdEvent<AdError> onAdFailedToShow;

protected:
    using Ad::Ad;
};

class InterstitialAd final : public FullScreenAd {
public:
    InterstitialAd(AdsSdk& sdk, std::string unitId) : FullScreenAd(sdk, AdFormat::Interstitial, std::move(unitId)) {}
};

class RewardedAd final : public FullScreenAd {
public:
    RewardedAd(AdsSdk& sdk, std::string unitId) : FullScreenAd(sdk, AdFormat::Rewarded, std::move(unitId)) {}

    // Once, when the video has played to its end.
    AdEvent<Reward> onUserEarnedReward;
};

// --- 4. The simulated network ----------------------------------------------------------------

struct AdFormatSimulation {
    bool fill = true;      // false: every load fails with "No fill."
    double latency = 0.5;  // unscaled seconds from load() to its answer
};

// Fill and latency are taken when a load is asked for, so a change applies
// to the loads that follow it.
struct AdNetworkSimulation {
    AdFormatSimulation banner;
    AdFormatSimulation interstitial;
    AdFormatSimulation rewarded;
    double rewardedDuration = 15.0;  // unscaled seconds a video plays
    Reward reward;
    AdValue impressionValue{1000, "USD"};

    AdFormatSimulation& of(AdFormat format);
};

// --- 5. AdsSdk --------------------------------------------------------------------------------

class AdsSdk {
public:
    AdsSdk(World& world, MainThreadQueue& queue) : m_world(world), m_queue(queue) {}
    AdsSdk(const AdsSdk&) = delete;
    AdsSdk& operator=(const AdsSdk&) = delete;

    // Takes the request configuration in force now; `done` runs in a later
    // frame's pump. Repeated calls are answered again (the SDK is idempotent).
    void initialize(std::string appId, std::function<void(const InitializationStatus&)> done = {});
    bool initialized() const { return m_initialized; }
    // Applies to initialisations and loads from now on.
    void setRequestConfiguration(const RequestConfiguration& configuration) { m_configuration = configuration; }
    const RequestConfiguration& requestConfiguration() const { return m_configuration; }

    std::shared_ptr<BannerView> createBanner(std::string unitId, AdSize size = AdSize::banner(),
                                             AdPosition position = AdPosition::Top);
    std::shared_ptr<InterstitialAd> createInterstitial(std::string unitId);
    std::shared_ptr<RewardedAd> createRewarded(std::string unitId);

    AdNetworkSimulation& simulation() { return m_simulation; }

    // The full-screen ad on screen, or null.
    FullScreenAd* shownAd() const { return m_shown.get(); }
    // What a player (or `ads-close`) does: closes the shown ad. False when
    // none is shown.
    bool closeShownAd();
    // What `ads-watch` does: the shown rewarded video plays to its end now.
    // False when no rewarded video is on screen.
    bool finishShownVideo();
    // Seconds the shown video has played (0 when none).
    double shownVideoElapsed() const { return m_videoElapsed; }

    // The frame pump: answers due loads, advances a playing video, then
    // delivers queued events. The platform calls it once a frame.
    void pump();

private:
    friend class Ad;
    friend class BannerView;
    friend class FullScreenAd;
    friend class AdOverlay;

    struct PendingLoad {
        std::shared_ptr<Ad> ad;
        uint64_t ticket;
        double due;
        int64_t askedInFrame;
        bool fill;
    };

    void load(Ad& ad);
    void destroy(Ad& ad);
    void show(FullScreenAd& ad);
    void close(FullScreenAd& ad);
    void click(Ad& ad);
    void setBannerVisible(BannerView& banner, bool visible);
    void finishVideo();
    // Queues a call for a pump (this one when made by the pump, else the
    // next frame's); skipped if the ad is destroyed by then.
    void post(const std::shared_ptr<Ad>& ad, std::function<void()> call);
    int64_t deliveryFrame() const;
    void record(const char* action, const Ad* ad, nlohmann::json extra = nlohmann::json::object());
    SceneObject& makeOverlay(Ad& ad);
    void removeOverlay(Ad& ad);
    // Takes down the strips of banners the game has let go of.
    void removeReleasedBanners();

    World& m_world;
    MainThreadQueue& m_queue;
    AdNetworkSimulation m_simulation;
    RequestConfiguration m_configuration;
    bool m_initialized = false;
    uint64_t m_nextTicket = 1;
    std::vector<PendingLoad> m_pending;
    std::shared_ptr<FullScreenAd> m_shown;
    // Banner strips on screen, with their banners, which the game may let go of.
    std::vector<std::pair<Ref<SceneObject>, std::weak_ptr<BannerView>>> m_bannerStrips;
    bool m_inPump = false;
    double m_videoStart = 0;
    double m_videoElapsed = 0;
    bool m_videoFinished = false;
};

// --- 6. AdOverlay ---------------------------------------------------------------------------

// An ad on screen, as a window client draws it: a banner strip at its
// position, or a full-screen interstitial or video with a close button (and
// the video's progress). Its operations are the player's buttons.
class AdOverlay final : public Component {
public:
    AdFormat format = AdFormat::Interstitial;
    std::string unitId;
    std::string headline = "Test Ad";
    AdPosition position = AdPosition::Center;  // banners
    int width = 0, height = 0;                 // banners, in points
    float duration = 0;                        // videos, seconds
    float elapsed = 0;                         // videos, seconds played (kept up to date by the SDK)
    bool finished = false;                     // videos: played to the end

    void Close();
    void Watch();  // the video plays to its end now
    void Click();  // the player taps the ad

    void onDestroy() override;

    static void reflect(TypeBuilder<AdOverlay>& t);

private:
    friend class AdsSdk;
    std::weak_ptr<Ad> m_ad;
};

template <>
struct EnumNames<AdFormat> {
    static std::vector<std::pair<std::string, int>> names() {
        return {{"Banner", 0}, {"Interstitial", 1}, {"Rewarded", 2}};
    }
};
template <>
struct EnumNames<AdPosition> {
    static std::vector<std::pair<std::string, int>> names() {
        return {{"Top", 0},        {"Bottom", 1},      {"TopLeft", 2}, {"TopRight", 3},
                {"BottomLeft", 4}, {"BottomRight", 5}, {"Center", 6}};
    }
};

}  // namespace engine
