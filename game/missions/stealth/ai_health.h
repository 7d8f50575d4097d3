// AIHealth: the floating health bar over a guard. The bar (this object) is
// scaled in x to hit points × 0.979 / the points at the start; its parent,
// the bar holder, turns to face the main camera and is switched off once
// the guard is down or the mission is won or lost.
#pragma once

#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace game {

class NpcDamage;

class AIHealth : public engine::Component {
public:
    engine::Ref<NpcDamage> damageScript;
    float Sprite = 0;
    float health = 0;
    float max = 0;

    void start() override;
    void update() override;

    static void reflect(engine::TypeBuilder<AIHealth>& t);
};

}  // namespace game
