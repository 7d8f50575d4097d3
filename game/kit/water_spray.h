// WaterSpray: the player's water hose. While the player has the controls
// and holds "Fire2", the particle system on its object sprays (it must have
// `collision` on for fires to feel it); let go, it stops and the water in
// the air falls.
#pragma once

#include "engine/scene/component.h"

namespace game {

class WaterSpray : public engine::Component {
public:
    bool spraying = false;

    void update() override;

    static void reflect(engine::TypeBuilder<WaterSpray>& t);
};

}  // namespace game
