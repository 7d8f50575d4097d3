// ServicesStartup: sits in the start scene and brings the services into
// being there, each from its template in assets/resources: the ad and
// analytics mediators (template "Ads_Mediator"), the cross-promotion loader
// ("HouseAdServerData") through their Instance, and the timed interstitial
// ("Ads_withDelay"), which it keeps across scene loads. A template changed
// before the start (a script's template-set) is what they start with.
#pragma once

#include "engine/scene/component.h"

namespace game {

class ServicesStartup : public engine::Behaviour {
public:
    void start() override;

    static void reflect(engine::TypeBuilder<ServicesStartup>& t);
};

}  // namespace game
