/*
 * Turns an object to face the camera, looking the camera up on each update so that a switch to
 * another one is followed at once.
 */
#include "game/missions/stealth/look_at_cam.h"

#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"

namespace game {

void lookAtCam::update() {
    if (engine::SceneObject* camera = world().findWithTag("MainCamera")) target = camera;
    if (engine::SceneObject* t = target.get()) transform().lookAt(t->transform().position());
}

void lookAtCam::reflect(engine::TypeBuilder<lookAtCam>& t) {
    t.name("lookAtCam").base<engine::Component>().field("target", &lookAtCam::target);
}

}  // namespace game
