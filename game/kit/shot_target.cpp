/*
 * Raises onHit for the first Hit and ignores later ones; scored is set before the event goes out,
 * so a listener that causes another Hit cannot raise it twice.
 */
#include "game/kit/shot_target.h"

#include "engine/scene/scene_object.h"

namespace game {

void ShotTarget::Hit() {
    if (scored) return;
    scored = true;
    onHit.invoke();
}

void ShotTarget::reflect(engine::TypeBuilder<ShotTarget>& t) {
    t.name("ShotTarget")
        .base<engine::Component>()
        .field("onHit", &ShotTarget::onHit)
        .field("scored", &ShotTarget::scored)
        .op("Hit", &ShotTarget::Hit);
}

}  // namespace game
