/*
 * Casts a short ray each frame and turns its result into the shared RaycastHit flag, keeping the
 * raw hit in a member.
 */
#include "game/missions/stealth/raycast.h"

#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "game/state/static_variables.h"

namespace game {

void raycast::update() {
    engine::QueryOptions options;
    options.maxDistance = 0.5f;
    // The direction is world up, so tilting the object does not tilt the probe.
    hit = engine::physics::raycast(world(), transform().position(), engine::math::kUp, options);
    if (!hit) {
        StaticVariables::RaycastHit = false;
        return;
    }
    if (engine::SceneObject* o = hit->object(); o && o->compareTag("CrouchRaycastCollider"))
        StaticVariables::RaycastHit = true;
}

void raycast::reflect(engine::TypeBuilder<raycast>& t) { t.name("raycast").base<engine::Component>(); }

}  // namespace game
