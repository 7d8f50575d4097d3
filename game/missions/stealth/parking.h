// Parking: a parking bay's volume. It tells apart the "Back" and "Front"
// of vehicles staying in or leaving it and does nothing with it yet; the
// bays are kept for the levels that will score parking.
#pragma once

#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace game {

class MainScript;

class Parking : public engine::Component {
public:
    engine::Ref<MainScript> main;

    void start() override;
    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

    static void reflect(engine::TypeBuilder<Parking>& t);
};

// CamSwitcher: the camera targets of the ambulance cut-scene, held for the
// scene; nothing switches between them.
class CamSwitcher : public engine::Component {
public:
    engine::Ref<engine::SceneObject> DoctorCamTarget;
    engine::Ref<engine::SceneObject> AmbulanceDriverCamTarget;
    engine::Ref<engine::SceneObject> AmbulanceCamTarget;
    engine::Ref<engine::SceneObject> DocCarCamTarget;

    static void reflect(engine::TypeBuilder<CamSwitcher>& t);
};

}  // namespace game
