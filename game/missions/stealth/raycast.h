// raycast: a probe for a low ceiling. Every frame it looks 0.5 up from its
// object: nothing there clears RaycastHit, a "CrouchRaycastCollider" sets
// it, anything else leaves it as it was.
#pragma once

#include <optional>

#include "engine/physics/physics_world.h"
#include "engine/scene/component.h"

namespace game {

class raycast : public engine::Component {
public:
    std::optional<engine::RaycastHit> hit;  // the last hit; empty when the ray found nothing

    void update() override;

    static void reflect(engine::TypeBuilder<raycast>& t);
};

}  // namespace game
