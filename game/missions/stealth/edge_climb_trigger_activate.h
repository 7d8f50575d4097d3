// EdgeClimbTriggerActivate: anything entering its volume enables
// triggerToActivate.
#pragma once

#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace engine {
class BoxCollider;
}

namespace game {

class EdgeClimbTriggerActivate : public engine::Component {
public:
    // May be left empty, in which case entering the volume does nothing.
    engine::Ref<engine::BoxCollider> triggerToActivate;

    // Nothing in this class disables the box again, so one entry is enough.
    void onTriggerEnter(engine::Collider& other) override;

    static void reflect(engine::TypeBuilder<EdgeClimbTriggerActivate>& t);
};

}  // namespace game
