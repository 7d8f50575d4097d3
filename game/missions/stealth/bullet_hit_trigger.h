// BulletHitTrigger: the volume around a shooting range. A target that
// leaves it can no longer be scored: a "CenterPoint" is untagged, a
// "SignTarget" is untagged and switched off a second of game time later.
// LevelCompleteCheck counts one target hit (bound in the scene).
#pragma once

#include "engine/scene/component.h"

namespace engine {
class SceneObject;
}

namespace game {

class BulletHitTrigger : public engine::Behaviour {
public:
    void LevelCompleteCheck();

    void onTriggerExit(engine::Collider& other) override;

    static void reflect(engine::TypeBuilder<BulletHitTrigger>& t);

private:
    engine::Routine HideLater(engine::Ref<engine::SceneObject> target);
};

}  // namespace game
