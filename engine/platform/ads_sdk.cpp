/*
 * Simulates an ad network on top of a frame pump. A load waits in m_pending until pump finds it
 * due, settles the ad's state and posts the event; show, close, click and the end of a video
 * change state at once and post their events the same way. Posted events go through the main
 * thread queue, so handlers do not run inside the call that caused them. At most one full-screen
 * ad is on screen, held in m_shown together with the video clock. An ad and its overlay refer to
 * each other, and whichever side goes first must unhook the other.
 */
#include "engine/platform/ads_sdk.h"

#include <algorithm>

#include "engine/automation/recorder.h"
#include "engine/platform/main_thread_queue.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

// Float frame steps add up to a hair under the exact sum.
constexpr double kTimeSlack = 1e-6;

const char* childDirectedName(ChildDirectedTreatment t) {
    switch (t) {
        case ChildDirectedTreatment::True:
            return "true";
        case ChildDirectedTreatment::False:
            return "false";
        case ChildDirectedTreatment::Unspecified:
            break;
    }
    return "unspecified";
}

const char* ratingName(MaxAdContentRating r) {
    switch (r) {
        case MaxAdContentRating::G:
            return "G";
        case MaxAdContentRating::PG:
            return "PG";
        case MaxAdContentRating::T:
            return "T";
        case MaxAdContentRating::MA:
            return "MA";
        case MaxAdContentRating::Unspecified:
            break;
    }
    return "unspecified";
}

// The slash matters: the unit ids in test_ads match, while the app ids there have a tilde in its
// place and do not.
bool isTestUnit(const std::string& id) { return id.starts_with("ca-app-pub-3940256099942544/"); }

}  // namespace

const char* adFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "banner";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
    }
    return "banner";
}

bool adFormatFromName(std::string_view name, AdFormat& out) {
    // Compares against adFormatName, so both directions share one set of names. The match is
    // case-sensitive, and out is left untouched when nothing matches.
    for (AdFormat f : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded})
        if (name == adFormatName(f)) {
            out = f;
            return true;
        }
    return false;
}

// Returns a reference into this struct, so a caller can change a format's settings in place.
AdFormatSimulation& AdNetworkSimulation::of(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return banner;
        case AdFormat::Interstitial:
            return interstitial;
        case AdFormat::Rewarded:
            return rewarded;
    }
    return banner;
}

// --- The ad objects ------------------------------------------------------------------------

void Ad::load(const AdRequest&) { m_sdk->load(*this); }
void Ad::destroy() { m_sdk->destroy(*this); }
void FullScreenAd::show() { sdk().show(*this); }
void BannerView::show() { sdk().setBannerVisible(*this, true); }
void BannerView::hide() { sdk().setBannerVisible(*this, false); }

// --- AdsSdk -----------------------------------------------------------------------------------

void AdsSdk::initialize(std::string appId, std::function<void(const InitializationStatus&)> done) {
    // Recorded at the call with the configuration in force then, while m_initialized changes
    // later, when the queued call runs.
    record("initialize", nullptr,
           {{"appId", appId},
            {"childDirected", childDirectedName(m_configuration.tagForChildDirectedTreatment)},
            {"maxAdContentRating", ratingName(m_configuration.maxAdContentRating)}});
    m_queue.post(
        [this, done = std::move(done)] {
            // Set before done runs, so the callback already sees initialized() as true.
            m_initialized = true;
            if (done) done(InitializationStatus{});
        },
        deliveryFrame());
}

std::shared_ptr<BannerView> AdsSdk::createBanner(std::string unitId, AdSize size, AdPosition position) {
    // The SDK keeps the banner alive (a pending load, queued events) through
    // `banner`; the game gets a handle of its own, so the SDK learns when the
    // game lets go: the handle's deleter runs. It only marks the banner,
    // since the SDK may be gone by then.
    auto banner = std::make_shared<BannerView>(*this, std::move(unitId), size, position);
    // This second pointer has its own count, and its deleter holds the first. shared_from_this
    // stays bound to the first, so a pending load or queued event does not delay the deleter.
    return std::shared_ptr<BannerView>(banner.get(), [banner](BannerView*) { banner->m_released = true; });
}
std::shared_ptr<InterstitialAd> AdsSdk::createInterstitial(std::string unitId) {
    return std::make_shared<InterstitialAd>(*this, std::move(unitId));
}
std::shared_ptr<RewardedAd> AdsSdk::createRewarded(std::string unitId) {
    return std::make_shared<RewardedAd>(*this, std::move(unitId));
}

void AdsSdk::record(const char* action, const Ad* ad, nlohmann::json extra) {
    nlohmann::json data = {{"action", action}};
    if (ad) {
        data["format"] = adFormatName(ad->format());
        data["unit"] = ad->unitId();
    }
    // Copied last, so a key in extra replaces an action, format or unit of the same name.
    for (auto& [k, v] : extra.items()) data[k] = v;
    m_world.service<Recorder>().record("ad", std::move(data));
}

// Picks the frame an event is stamped with: a show in frame 10 outside the pump gets 11, and a
// load answered by the pump in frame 11 also gets 11.
int64_t AdsSdk::deliveryFrame() const {
    int64_t frame = m_world.time().frameCount();
    return m_inPump ? frame : frame + 1;
}

// The queued call owns the ad until it has run, which is what lets callers capture the ad by
// reference. The state is tested on delivery, so destroy also silences events queued before it.
void AdsSdk::post(const std::shared_ptr<Ad>& ad, std::function<void()> call) {
    m_queue.post(
        [ad, call = std::move(call)] {
            if (ad->m_state != AdState::Destroyed) call();
        },
        deliveryFrame());
}

void AdsSdk::load(Ad& ad) {
    if (ad.m_state == AdState::Destroyed) return;
    if (ad.m_state == AdState::Showing) {
        m_world.log().warning(std::string("ads: a ") + adFormatName(ad.format()) + " on screen cannot load again");
        return;
    }
    // Leaves at most one waiting load per ad. An ad that was already loaded goes back to Loading
    // and cannot be shown until the new answer.
    std::erase_if(m_pending, [&](const PendingLoad& p) { return p.ad.get() == &ad; });
    ad.m_state = AdState::Loading;
    ad.m_loadTicket = m_nextTicket++;
    const AdFormatSimulation& sim = m_simulation.of(ad.format());
    // A negative latency counts as zero. Asked at 12.0 with latency 0.5, the load is due at 12.5.
    m_pending.push_back({ad.shared_from_this(), ad.m_loadTicket,
                         m_world.time().unscaledTimePrecise() + std::max(0.0, sim.latency), m_world.time().frameCount(),
                         sim.fill});
    record("load", &ad);
}

void AdsSdk::destroy(Ad& ad) {
    if (ad.m_state == AdState::Destroyed) return;
    std::erase_if(m_pending, [&](const PendingLoad& p) { return p.ad.get() == &ad; });
    removeOverlay(ad);
    ad.m_state = AdState::Destroyed;
    // Frees the full-screen slot without posting onAdClosed. The ad is not touched after the
    // reset, which may drop an owner.
    if (m_shown.get() == &ad) {
        m_shown.reset();
        m_videoElapsed = 0;
    }
}

// Builds the overlay and links both sides: the component holds the ad weakly, so an overlay does
// not keep its ad alive, and the ad keeps a Ref to find the object again. Full-screen ads keep the
// default position and a size of 0 by 0.
SceneObject& AdsSdk::makeOverlay(Ad& ad) {
    SceneObject& o = m_world.createObject("AdOverlay");
    m_world.markPersistent(o);
    AdOverlay& c = o.addComponent<AdOverlay>();
    c.format = ad.format();
    c.unitId = ad.unitId();
    c.headline = isTestUnit(ad.unitId()) ? "Test Ad" : "Ad";
    if (auto* banner = dynamic_cast<BannerView*>(&ad)) {
        c.position = banner->position();
        c.width = banner->size().width;
        c.height = banner->size().height;
    }
    if (ad.format() == AdFormat::Rewarded) c.duration = float(m_simulation.rewardedDuration);
    c.m_ad = ad.weak_from_this();
    ad.m_overlay = &o;
    return o;
}

// With no overlay this only clears the Ref, so it can be called in any state.
void AdsSdk::removeOverlay(Ad& ad) {
    if (SceneObject* o = ad.m_overlay.get()) {
        // Unhooked first, so its onDestroy does not close the ad a second time.
        if (auto* c = o->getComponent<AdOverlay>()) c->m_ad.reset();
        m_world.destroy(*o);
    }
    ad.m_overlay.reset();
}

void AdsSdk::setBannerVisible(BannerView& banner, bool visible) {
    if (banner.m_state == AdState::Destroyed) return;
    // Remembered even while there is no strip; pump applies it when the banner loads.
    banner.m_visible = visible;
    if (SceneObject* o = banner.m_overlay.get()) o->setActive(visible);
}

void AdsSdk::show(FullScreenAd& ad) {
    if (ad.m_state == AdState::Destroyed) return;
    std::shared_ptr<Ad> self = ad.shared_from_this();
    // A refusal leaves the ad's state alone, so a loaded ad turned away because another is on
    // screen can still be shown later.
    auto failToShow = [&](std::string message) {
        post(self, [&ad, message] { ad.onAdFailedToShow.emit(AdError{AdError::kInternalError, message}); });
    };
    // Tested before the ad's own state, so showing the same ad twice reports that another ad is
    // being shown.
    if (m_shown) return failToShow("Another ad is being shown.");
    if (ad.m_state != AdState::Loaded) return failToShow("The ad is not ready to be shown.");
    ad.m_state = AdState::Showing;
    m_shown = std::static_pointer_cast<FullScreenAd>(self);
    m_videoElapsed = 0;
    m_videoFinished = false;
    // Progress is measured from this start time instead of summing frame steps, so rounding does
    // not build up.
    m_videoStart = m_world.time().unscaledTimePrecise();
    makeOverlay(ad);
    record("show", &ad);
    // Copied now, so a change to the simulation before delivery does not alter this impression.
    AdValue value = m_simulation.impressionValue;
    post(self, [&ad] { ad.onAdOpening.emit(); });
    post(self, [&ad, value] { ad.onPaidEvent.emit(value); });
}

void AdsSdk::close(FullScreenAd& ad) {
    // Makes a repeated close, or one for an ad not on screen, do nothing.
    if (m_shown.get() != &ad) return;
    // Keeps the ad alive past m_shown.reset below, which may release its last other owner.
    std::shared_ptr<Ad> self = ad.shared_from_this();
    // Back to Idle, not Loaded, so another show needs a new load.
    ad.m_state = AdState::Idle;
    removeOverlay(ad);
    m_shown.reset();
    m_videoElapsed = 0;
    record("close", &ad);
    post(self, [&ad] { ad.onAdClosed.emit(); });
}

bool AdsSdk::closeShownAd() {
    if (!m_shown) return false;
    close(*m_shown);
    return true;
}

// Reached both when the time runs out and from Watch; m_videoFinished makes sure one showing pays
// once. The ad stays on screen until it is closed.
void AdsSdk::finishVideo() {
    if (!m_shown || m_shown->format() != AdFormat::Rewarded || m_videoFinished) return;
    m_videoFinished = true;
    // Jumps to the full length: watching to the end at 4 seconds of a 15 second video reports 15.
    m_videoElapsed = m_simulation.rewardedDuration;
    if (SceneObject* o = m_shown->m_overlay.get())
        if (auto* c = o->getComponent<AdOverlay>()) {
            c->elapsed = float(m_videoElapsed);
            c->finished = true;
        }
    auto* video = static_cast<RewardedAd*>(m_shown.get());
    Reward reward = m_simulation.reward;
    record("reward", video, {{"type", reward.type}, {"amount", reward.amount}});
    // Posted while the ad is still shown, so the reward is queued ahead of onAdClosed.
    post(m_shown, [video, reward] { video->onUserEarnedReward.emit(reward); });
}

// Also returns true for a video that has already finished, without paying again.
bool AdsSdk::finishShownVideo() {
    if (!m_shown || m_shown->format() != AdFormat::Rewarded) return false;
    finishVideo();
    return true;
}

void AdsSdk::click(Ad& ad) {
    if (ad.m_state == AdState::Destroyed) return;
    std::shared_ptr<Ad> self = ad.shared_from_this();
    record("click", &ad);
    if (ad.format() == AdFormat::Banner) {
        // A tapped banner opens the advertiser's page and the player comes back.
        post(self, [&ad] { ad.onAdOpening.emit(); });
        post(self, [&ad] { ad.onAdLeavingApplication.emit(); });
        post(self, [&ad] { ad.onAdClosed.emit(); });
    } else {
        // A full-screen ad is already open and stays open, so only the departure is reported.
        post(self, [&ad] { ad.onAdLeavingApplication.emit(); });
    }
}

void AdsSdk::removeReleasedBanners() {
    std::erase_if(m_bannerStrips, [&](auto& strip) {
        SceneObject* o = strip.first.get();
        // The strip was destroyed elsewhere, so just the entry is dropped.
        if (!o) return true;
        std::shared_ptr<BannerView> banner = strip.second.lock();
        // A banner can still exist after its release while a pending load or queued event holds
        // it, so both the lock and the flag are tested.
        if (banner && !banner->m_released) return false;
        // Unhooked before the destroy, so the overlay's onDestroy finds no ad to act on.
        if (auto* c = o->getComponent<AdOverlay>()) c->m_ad.reset();
        if (banner) banner->m_overlay.reset();
        m_world.destroy(*o);
        return true;
    });
}

void AdsSdk::pump() {
    double now = m_world.time().unscaledTimePrecise();
    int64_t frame = m_world.time().frameCount();
    // While set, events posted below are stamped with this frame instead of the next.
    m_inPump = true;
    removeReleasedBanners();

    // Answers in the order they fall due (ties: the order they were asked).
    std::vector<PendingLoad> due;
    // Waiting loads move to the front and due ones to the back, both in their old order. The frame
    // test holds back a load with zero latency: asked in frame 7, it answers in frame 8 at the
    // earliest.
    auto split = std::stable_partition(m_pending.begin(), m_pending.end(), [&](const PendingLoad& p) {
        return p.due > now + kTimeSlack || p.askedInFrame >= frame;
    });
    std::move(split, m_pending.end(), std::back_inserter(due));
    m_pending.erase(split, m_pending.end());
    // Latencies differ by format: a banner asked first with 2 seconds answers after an
    // interstitial asked at the same time with 0.5.
    std::stable_sort(due.begin(), due.end(), [](const PendingLoad& a, const PendingLoad& b) { return a.due < b.due; });
    for (PendingLoad& p : due) {
        Ad& ad = *p.ad;
        // An answer counts only for the ad's latest load, and only while the ad still waits for
        // it.
        if (ad.m_loadTicket != p.ticket || ad.m_state != AdState::Loading) continue;
        // An empty unit id is reported as an invalid request whatever the fill setting says.
        if (ad.unitId().empty() || !p.fill) {
            AdError error = ad.unitId().empty() ? AdError{AdError::kInvalidRequest, "Invalid request: no ad unit id."}
                                                : AdError{AdError::kNoFill, "No fill."};
            ad.m_state = AdState::Idle;
            record("load-failed", &ad, {{"code", error.code}, {"message", error.message}});
            post(p.ad, [&ad, error] { ad.onAdFailedToLoad.emit(error); });
            continue;
        }
        ad.m_state = AdState::Loaded;
        if (auto* banner = dynamic_cast<BannerView*>(&ad); banner && !banner->m_released) {
            SceneObject* o = banner->m_overlay.get();
            // A banner that loads again reuses its strip; a new one is made only when there is
            // none.
            if (!o) {
                o = &makeOverlay(ad);
                m_bannerStrips.emplace_back(o, std::static_pointer_cast<BannerView>(p.ad));
            }
            o->setActive(banner->m_visible);
        }
        record("loaded", &ad);
        post(p.ad, [&ad] { ad.onAdLoaded.emit(); });
    }

    if (m_shown && m_shown->format() == AdFormat::Rewarded && !m_videoFinished) {
        m_videoElapsed = now - m_videoStart;
        // A 15 second video started at 20.0 ends in the first pump at about 35.0, within the
        // slack.
        if (m_videoElapsed + kTimeSlack >= m_simulation.rewardedDuration) {
            finishVideo();
        } else if (SceneObject* o = m_shown->m_overlay.get()) {
            if (auto* c = o->getComponent<AdOverlay>()) c->elapsed = float(m_videoElapsed);
        }
    }
    m_inPump = false;
}

// --- AdOverlay --------------------------------------------------------------------------------

void AdOverlay::Close() {
    // The lock owns the ad for the length of the call. A banner or an expired ad fails the cast,
    // so nothing happens.
    auto ad = m_ad.lock();
    if (auto* full = dynamic_cast<FullScreenAd*>(ad.get())) ad->m_sdk->close(*full);
}

void AdOverlay::Watch() {
    auto ad = m_ad.lock();
    // Compared with m_shown so that an overlay can finish only its own ad's video.
    if (ad && ad->m_sdk->m_shown == ad) ad->m_sdk->finishShownVideo();
}

void AdOverlay::Click() {
    if (auto ad = m_ad.lock()) ad->m_sdk->click(*ad);
}

void AdOverlay::onDestroy() {
    // Someone other than the SDK took the overlay away: for a full-screen
    // ad that is the player closing it; a banner builds a new one when it
    // loads again.
    auto ad = m_ad.lock();
    m_ad.reset();
    if (!ad) return;
    // Cleared before close, whose removeOverlay would otherwise find this object and destroy it
    // again.
    ad->m_overlay.reset();
    if (auto* full = dynamic_cast<FullScreenAd*>(ad.get())) ad->m_sdk->close(*full);
}

// m_ad is not among the fields, so an overlay gets its ad only from makeOverlay.
void AdOverlay::reflect(TypeBuilder<AdOverlay>& t) {
    t.name("AdOverlay")
        .base<Component>()
        .field("format", &AdOverlay::format)
        .field("unitId", &AdOverlay::unitId)
        .field("headline", &AdOverlay::headline)
        .field("position", &AdOverlay::position)
        .field("width", &AdOverlay::width)
        .field("height", &AdOverlay::height)
        .field("duration", &AdOverlay::duration)
        .field("elapsed", &AdOverlay::elapsed)
        .field("finished", &AdOverlay::finished)
        .op("Close", &AdOverlay::Close)
        .op("Watch", &AdOverlay::Watch)
        .op("Click", &AdOverlay::Click);
}

}  // namespace engine
