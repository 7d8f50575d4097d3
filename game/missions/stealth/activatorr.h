// Activatorr: the level's objective markers, its children. The first marker
// (ParkingCounter's) shows while the level has time left; all hide once the
// time is up.
#pragma once

#include <vector>

#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace game {

class MainScript;

class Activatorr : public engine::Component {
public:
    engine::Ref<MainScript> main;
    std::vector<engine::Ref<engine::SceneObject>> Parkings;  // length from the scene, filled from the children

    void start() override;
    void update() override;

    static void reflect(engine::TypeBuilder<Activatorr>& t);
};

}  // namespace game
