/*
 * Makes sure at scene start that each service has a live object, calling the Instance functions
 * for that effect and dropping what they return. The timed interstitial is found through a plain
 * handle instead, so its fallback from template to bare object is written out here.
 */
#include "game/services/services_startup.h"

#include "engine/core/log.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "game/services/ads/ads_mediator.h"
#include "game/services/ads/ads_with_delay.h"
#include "game/services/analytics/analytics_mediator.h"
#include "game/services/crosspromo/house_ad_server_data.h"

namespace game {

void ServicesStartup::start() {
    engine::World& w = world();
    Ads_Mediator::Instance(w);
    Analytics_Mediator::Instance(w);
    HouseAdServerData::Instance(w);
    if (!Ads_withDelay::Instance) {
        engine::TemplateResult made = w.instantiateTemplate("Ads_withDelay");
        if (!made) {
            log().warning("Failed to load default Ads_withDelay prefab...");
            log().warning(made.error);
            engine::SceneObject& bare = w.createObject("Ads_withDelay");
            // A bare object carries the component with its in-code defaults, since no template
            // supplied values.
            bare.addComponent<Ads_withDelay>();
            w.markPersistent(bare);
        } else {
            w.markPersistent(*made.object);
        }
    }
}

void ServicesStartup::reflect(engine::TypeBuilder<ServicesStartup>& t) {
    t.name("ServicesStartup").base<engine::Behaviour>();
}

}  // namespace game
