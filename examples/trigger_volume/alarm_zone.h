// AlarmZone: sits on a trigger collider and reports what passes through it.
// The collision world calls onTriggerEnter and onTriggerExit on every
// component of the trigger's object, once per pair, after the fixed step in
// which the overlap began or ended.
#pragma once

#include <string>

#include "engine/physics/collider.h"
#include "engine/scene/component.h"

class AlarmZone : public engine::Behaviour {
public:
    std::string zoneName = "zone";  // what the messages call this zone
    int inside = 0;                 // how many colliders are in it now

    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

    static void reflect(engine::TypeBuilder<AlarmZone>& t);
};
