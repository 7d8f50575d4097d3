/*
 * Hands each item to the current radar when it starts; with no radar present, nothing is
 * registered.
 */
#include "game/menus/radar_item.h"

#include "game/menus/radar_system.h"

namespace game {

void RadarItem::start() {
    if (RadarSystem* radar = RadarSystem::runtime.get()) radar->AddTarget(this);
}

void RadarItem::reflect(engine::TypeBuilder<RadarItem>& t) {
    t.name("RadarItem").base<AdventureBehaviour>().field("TargetType", &RadarItem::TargetType);
}

}  // namespace game
