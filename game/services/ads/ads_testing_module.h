// Ads_Testing_Module: a test panel whose toggles mirror whether a banner, an
// interstitial and a rewarded video have loaded (the ad mediator reports each
// change), with buttons that request and show each format through the
// mediator's class-wide instance. The show buttons do nothing until their
// format is reported loaded.
#pragma once

#include "engine/scene/component.h"

namespace engine {
class Toggle;
}

namespace game {

class Ads_Testing_Module : public engine::Behaviour {
public:
    bool Is_interstitial_Loaded = false;
    bool Is_Banner_Loaded = false;
    bool Is_RVideo_Loaded = false;
    engine::Ref<engine::Toggle> Is_interstitial_Loaded_Toggle;
    engine::Ref<engine::Toggle> Is_Banner_Loaded_Toggle;
    engine::Ref<engine::Toggle> Is_RVideo_Loaded_Toggle;

    // Reports from the mediator: true for loaded.
    void Request_Inter_Status(bool _State);
    void Request_Banner_Status(bool _State);
    void Request_Rvideo_Status(bool _State);

    // Buttons.
    void Request_Inter();
    void Load_Inter();
    void Request_Banner();
    void Start_Banner();
    void Hide_Banner();
    void Stop_Banner();
    void Request_RVideo();
    void Load_RVideo();

    static void reflect(engine::TypeBuilder<Ads_Testing_Module>& t);
};

}  // namespace game
