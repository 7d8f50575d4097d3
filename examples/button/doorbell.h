// Doorbell: an operation that a button calls. The button is not named here:
// the scene file binds the button's onClick event to "Ring", so the same
// behaviour serves any button, or any other event, that a scene points at it.
#pragma once

#include <string>

#include "engine/scene/component.h"

class Doorbell : public engine::Behaviour {
public:
    std::string sound = "Ding dong";
    int rings = 0;

    void Ring();

    static void reflect(engine::TypeBuilder<Doorbell>& t);
};
