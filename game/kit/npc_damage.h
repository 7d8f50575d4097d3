// NpcDamage: the hit points of a non-player character (a guard, a
// civilian). The hit that brings them to 0 kills it, once: its first child
// loses its tag (so markers and arrows stop pointing at it) and onDie runs.
// What the death means to the mission is what the scene binds to onDie.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/scene_event.h"

namespace game {

class NpcDamage : public engine::Component {
public:
    float hitPoints = 100;
    engine::SceneEvent onDie;

    // State.
    bool dead = false;

    // Takes hit points (never below 0); nothing once dead.
    void ApplyDamage(float amount);

    static void reflect(engine::TypeBuilder<NpcDamage>& t);
};

}  // namespace game
