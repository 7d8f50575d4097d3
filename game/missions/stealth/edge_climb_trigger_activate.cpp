/*
 * Turns on a second trigger volume when the first is entered. There is no tag check, and later
 * entries simply enable the box again.
 */
#include "game/missions/stealth/edge_climb_trigger_activate.h"

#include "engine/physics/collider.h"

namespace game {

void EdgeClimbTriggerActivate::onTriggerEnter(engine::Collider&) {
    if (engine::BoxCollider* box = triggerToActivate.get()) box->setEnabled(true);
}

void EdgeClimbTriggerActivate::reflect(engine::TypeBuilder<EdgeClimbTriggerActivate>& t) {
    t.name("EdgeClimbTriggerActivate")
        .base<engine::Component>()
        .field("triggerToActivate", &EdgeClimbTriggerActivate::triggerToActivate);
}

}  // namespace game
