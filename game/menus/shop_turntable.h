// ShopTurntable: turns a shop's display model about the vertical axis so the
// player sees it from every side. Real time, so a paused game's shop still
// turns.
#pragma once

#include "engine/scene/component.h"

namespace game {

class ShopTurntable : public engine::Behaviour {
public:
    float DegreesPerSecond = 40;

    void update() override;

    static void reflect(engine::TypeBuilder<ShopTurntable>& t);
};

}  // namespace game
