// ShootingTargets: a shooting range's target count. When it starts the hit
// count goes back to 0 and the level's target total becomes TotalTargets
// (the controller also writes the total when it starts: the later start
// wins). Targets under it (by their tags) that have no collider can never be
// hit; each is logged once.
#pragma once

#include "engine/scene/component.h"

namespace game {

class ShootingTargets : public engine::Component {
public:
    int TotalTargets = 0;

    void start() override;

    static void reflect(engine::TypeBuilder<ShootingTargets>& t);
};

}  // namespace game
