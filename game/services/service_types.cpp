/*
 * Enters the services' component types into the registry, then the class-wide members of the five
 * classes that have them, and can put those same five back to their defaults. A new component
 * needs a line in the first list; one with class-wide state needs a line in the other two as well.
 */
#include "game/services/service_types.h"

#include "engine/reflect/registry.h"
#include "game/services/ads/ads_mediator.h"
#include "game/services/ads/ads_testing_module.h"
#include "game/services/ads/ads_with_delay.h"
#include "game/services/ads/network_check.h"
#include "game/services/analytics/analytics_mediator.h"
#include "game/services/crosspromo/house_ad_data.h"
#include "game/services/crosspromo/house_ad_server_data.h"
#include "game/services/crosspromo/show_house_ad_animation.h"
#include "game/services/service_panel.h"
#include "game/services/services_startup.h"

namespace game {

void registerServiceTypes(engine::TypeRegistry& r) {
    r.add<Ads_Mediator>();
    r.add<Ads_withDelay>();
    r.add<Ads_Testing_Module>();
    r.add<NetworkCheck>();
    r.add<Analytics_Mediator>();
    r.add<HouseAdServerData>();
    r.add<ShowHouseAdAnimation>();
    r.add<HouseAdData>();
    r.add<ServicesStartup>();
    r.add<ServicePanel>();
    Ads_Mediator::registerStatics(r);
    Ads_withDelay::registerStatics(r);
    Analytics_Mediator::registerStatics(r);
    HouseAdServerData::registerStatics(r);
    HouseAdData::registerStatics(r);
}

// Keep this list matched to the registerStatics calls above: a class left out would carry its
// values from one world into the next.
void resetServiceStatics() {
    Ads_Mediator::RestoreDefaults();
    Ads_withDelay::RestoreDefaults();
    Analytics_Mediator::RestoreDefaults();
    HouseAdServerData::RestoreDefaults();
    HouseAdData::RestoreDefaults();
}

}  // namespace game
