/*
 * Decides what a press on a rewarded-video button opens by testing in turn for a mediator, a
 * connection and a loaded video; the first test that fails ends the press. GetHtmlFromUri stands
 * apart from this: it drives the web client by hand until the request is done or a deadline
 * passes.
 */
#include "game/services/ads/network_check.h"

#include <chrono>
#include <thread>

#include "engine/platform/platform.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "game/services/ads/ads_mediator.h"

namespace game {

bool NetworkCheck::InternetCheck() {
    engine::NetworkReachability state = engine::platform(world()).reachability().state();
    return state == engine::NetworkReachability::ViaCarrierDataNetwork ||
           state == engine::NetworkReachability::ViaLocalAreaNetwork;
}

void NetworkCheck::InternetCheckButton() {
    Ads_Mediator* mediator = Ads_Mediator::Ads_Mediator_instance.get();
    if (!mediator) {
        log().warning("NetworkCheck: there is no ad mediator");
        return;
    }
    // Tested before the video, so that a player who is offline is told about the connection and
    // not about a missing ad.
    if (!InternetCheck()) {
        mediator->ShowNoNetPanel();
        return;
    }
    if (!Ads_Mediator::isRewarded_Ad_Available) {
        mediator->Diaplay_Warning("No Video Ad Available!");
        return;
    }
    if (mediator->NoAdAvailable_Panel) mediator->NoAdAvailable_Panel->setActive(false);
    mediator->ShowRewardVideo_AskPanel();
}

std::string NetworkCheck::GetHtmlFromUri(std::string resource) {
    engine::WebClient& web = engine::platform(world()).web();
    auto request = web.get(std::move(resource));
    // The client's own timeout may count game time (lockstep), which stands
    // still while this blocks; the wall clock bounds the wait instead.
    auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(int64_t(web.settings().totalTimeout * 1000.0));
    while (!request->done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            request->cancel();
            return {};
        }
        // This loop holds the calling thread, so it pumps the client itself to let the request
        // progress. The second done() test skips the sleep when that pump finished it.
        web.pump();
        if (!request->done()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!request->succeeded() || request->status() < 200 || request->status() > 298) return {};
    // The result is 80 bytes long whatever the body's size: "hello" gives 5 bytes and 75 NULs, and
    // 200 bytes are cut to 80. Even an empty body thus differs from the empty string of a failure.
    std::string block(80, '\0');
    std::string_view body = request->text();
    block.replace(0, std::min<size_t>(80, body.size()), body.substr(0, 80));
    return block;
}

void NetworkCheck::reflect(engine::TypeBuilder<NetworkCheck>& t) {
    t.name("NetworkCheck")
        .base<engine::Behaviour>()
        .op("InternetCheck", &NetworkCheck::InternetCheck)
        .op("InternetCheckButton", &NetworkCheck::InternetCheckButton)
        .op("GetHtmlFromUri", &NetworkCheck::GetHtmlFromUri);
}

}  // namespace game
