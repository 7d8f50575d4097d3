// ShotTarget: a range target that tells the level it was scored. The shot
// reactions by tag stay as they are (a bottle breaks, a can is untagged, a
// sign falls); this adds the scene event a level counts, raised the first
// time a shot makes the target react, so a can left standing untagged or a
// bull's-eye that stays in place in other levels counts once.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/scene_event.h"

namespace game {

class ShotTarget : public engine::Component {
public:
    engine::SceneEvent onHit;
    bool scored = false;

    // Called by the shot resolution when the hit object carried a target tag.
    void Hit();

    static void reflect(engine::TypeBuilder<ShotTarget>& t);
};

}  // namespace game
