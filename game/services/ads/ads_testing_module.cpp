/*
 * Mirrors the load state of each ad format into a flag and an optional toggle, and turns test
 * commands into calls on the live mediator. State flows in from the mediator's report methods; the
 * show, hide and stop commands go out only while the matching flag is true.
 */
#include "game/services/ads/ads_testing_module.h"

#include "engine/ui/toggle.h"
#include "game/services/ads/ads_mediator.h"

namespace game {

namespace {
// Reads the stored instance and not Instance(), so using the test commands never creates a
// mediator. Without one, the commands do nothing.
Ads_Mediator* mediator() { return Ads_Mediator::Ads_Mediator_instance.get(); }

// Takes the flag and toggle by reference so that one routine serves all three formats. The flag is
// updated even when no toggle is assigned, because the commands below depend on it.
void mirror(bool& flag, engine::Ref<engine::Toggle>& toggle, bool state) {
    if (toggle) toggle->setIsOn(state);
    flag = state;
}
}  // namespace

void Ads_Testing_Module::Request_Inter_Status(bool _State) {
    mirror(Is_interstitial_Loaded, Is_interstitial_Loaded_Toggle, _State);
}
void Ads_Testing_Module::Request_Banner_Status(bool _State) {
    mirror(Is_Banner_Loaded, Is_Banner_Loaded_Toggle, _State);
}
void Ads_Testing_Module::Request_Rvideo_Status(bool _State) {
    mirror(Is_RVideo_Loaded, Is_RVideo_Loaded_Toggle, _State);
}

void Ads_Testing_Module::Request_Inter() {
    if (Ads_Mediator* m = mediator()) m->RequestInterstitial();
}

void Ads_Testing_Module::Load_Inter() {
    // The flag test matters: with nothing loaded, Show_Interstitial would make a new request and
    // replace one still pending.
    if (Ads_Mediator* m = mediator(); m && Is_interstitial_Loaded) m->Show_Interstitial();
}

void Ads_Testing_Module::Request_Banner() {
    // Has no flag test, since requesting is how the flag becomes true. With a banner already
    // loaded, the mediator returns early and the state shown here stays.
    if (Ads_Mediator* m = mediator()) m->RequestBanner();
}

void Ads_Testing_Module::Start_Banner() {
    if (Ads_Mediator* m = mediator(); m && Is_Banner_Loaded && m->bannerView) m->bannerView->show();
}

void Ads_Testing_Module::Hide_Banner() {
    if (Ads_Mediator* m = mediator(); m && Is_Banner_Loaded && m->bannerView) m->bannerView->hide();
}

void Ads_Testing_Module::Stop_Banner() {
    // StopBannerAd reports false back to this module, so a second stop does nothing until another
    // banner loads.
    if (Ads_Mediator* m = mediator(); m && Is_Banner_Loaded) m->StopBannerAd();
}

void Ads_Testing_Module::Request_RVideo() {
    // Replaces even a loaded video, and the flag drops to false until the new one arrives.
    if (Ads_Mediator* m = mediator()) m->Request_Rewarded_Video();
}

void Ads_Testing_Module::Load_RVideo() {
    if (Ads_Mediator* m = mediator(); m && Is_RVideo_Loaded) m->Show_Rewarded_Video();
}

void Ads_Testing_Module::reflect(engine::TypeBuilder<Ads_Testing_Module>& t) {
    using M = Ads_Testing_Module;
    // The flags are registered along with their toggles, and both the status methods and the
    // commands can be reached by name.
    t.name("Ads_Testing_Module")
        .base<engine::Behaviour>()
        .field("Is_interstitial_Loaded", &M::Is_interstitial_Loaded)
        .field("Is_Banner_Loaded", &M::Is_Banner_Loaded)
        .field("Is_RVideo_Loaded", &M::Is_RVideo_Loaded)
        .field("Is_interstitial_Loaded_Toggle", &M::Is_interstitial_Loaded_Toggle)
        .field("Is_Banner_Loaded_Toggle", &M::Is_Banner_Loaded_Toggle)
        .field("Is_RVideo_Loaded_Toggle", &M::Is_RVideo_Loaded_Toggle)
        .op("Request_Inter_Status", &M::Request_Inter_Status)
        .op("Request_Banner_Status", &M::Request_Banner_Status)
        .op("Request_Rvideo_Status", &M::Request_Rvideo_Status)
        .op("Request_Inter", &M::Request_Inter)
        .op("Load_Inter", &M::Load_Inter)
        .op("Request_Banner", &M::Request_Banner)
        .op("Start_Banner", &M::Start_Banner)
        .op("Hide_Banner", &M::Hide_Banner)
        .op("Stop_Banner", &M::Stop_Banner)
        .op("Request_RVideo", &M::Request_RVideo)
        .op("Load_RVideo", &M::Load_RVideo);
}

}  // namespace game
