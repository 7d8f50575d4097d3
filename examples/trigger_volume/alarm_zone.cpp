/*
 * Keeps a running count of the colliders in the zone, changed before each message is logged: a
 * lone crate reads "(1 inside)" on entering and "(0 inside)" on leaving.
 */
#include "examples/trigger_volume/alarm_zone.h"

#include "engine/core/log.h"
#include "engine/scene/scene_object.h"

void AlarmZone::onTriggerEnter(engine::Collider& other) {
    ++inside;
    log().info(other.object().name() + " entered " + zoneName + " (" + std::to_string(inside) + " inside)");
}

void AlarmZone::onTriggerExit(engine::Collider& other) {
    --inside;
    log().info(other.object().name() + " left " + zoneName + " (" + std::to_string(inside) + " inside)");
}

void AlarmZone::reflect(engine::TypeBuilder<AlarmZone>& t) {
    t.name("AlarmZone").base<engine::Behaviour>().field("zoneName", &AlarmZone::zoneName);
}
