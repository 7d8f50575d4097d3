/*
 * Looks up the scene's controller once at start and compares the tags of colliders staying in or
 * leaving the bay; the results live only in locals, so a contact changes no state. The second
 * component has no behaviour here beyond registering its four scene references.
 */
#include "game/missions/stealth/parking.h"

#include "engine/physics/collider.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "game/missions/stealth/main_script.h"

namespace game {

// Instance gives nullptr in a scene without a controller, so main can be empty after this.
void Parking::start() { main = MainScript::Instance(world()); }

void Parking::onTriggerStay(engine::Collider& other) {
    [[maybe_unused]] const bool back = other.object().compareTag("Back");
    [[maybe_unused]] const bool front = other.object().compareTag("Front");
}

void Parking::onTriggerExit(engine::Collider& other) {
    [[maybe_unused]] const bool back = other.object().compareTag("Back");
    [[maybe_unused]] const bool front = other.object().compareTag("Front");
}

void Parking::reflect(engine::TypeBuilder<Parking>& t) {
    t.name("Parking").base<engine::Component>().field("main", &Parking::main);
}

void CamSwitcher::reflect(engine::TypeBuilder<CamSwitcher>& t) {
    t.name("CamSwitcher")
        .base<engine::Component>()
        .field("DoctorCamTarget", &CamSwitcher::DoctorCamTarget)
        .field("AmbulanceDriverCamTarget", &CamSwitcher::AmbulanceDriverCamTarget)
        .field("AmbulanceCamTarget", &CamSwitcher::AmbulanceCamTarget)
        .field("DocCarCamTarget", &CamSwitcher::DocCarCamTarget);
}

}  // namespace game
