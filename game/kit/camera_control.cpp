#include "game/kit/camera_control.h"

#include "engine/physics/physics_world.h"
#include "engine/scene/scene_object.h"
#include "game/kit/mouse_look.h"

namespace game {

void CameraControl::lateUpdate() {
    engine::SceneObject* body = target.get();
    if (!body) return;
    engine::Quat turn = body->transform().rotation();
    engine::Quat view = turn;
    if (MouseLook* l = look.get()) view = turn * engine::math::fromEuler({l->pitch, 0, 0});
    // The third-person offset swings with the pitch so the player stays in
    // the middle of the view.
    engine::Vec3 offset = thirdPerson ? view * thirdPersonOffset : turn * firstPersonOffset;
    if (thirdPerson) offset = clearOfWalls(*body, offset);
    headDistance = thirdPerson ? glm::length(offset - engine::Vec3(0, thirdPersonOffset.y, 0)) : 0.0f;
    transform().setPositionAndRotation(body->transform().position() + offset, view);
}

engine::Vec3 CameraControl::clearOfWalls(engine::SceneObject& body, const engine::Vec3& offset) {
    // From the head out to where the camera would stand: the first solid
    // thing on the way (not the player, not a detection volume) pulls it in,
    // so the view never opens from inside a wall.
    const engine::Vec3 pivot{0, thirdPersonOffset.y, 0};
    const engine::Vec3 from = body.transform().position() + pivot;
    const float length = glm::length(offset - pivot);
    for (const engine::RaycastHit& hit :
         engine::physics::solidHitsBetween(world(), from, from + offset - pivot, kCameraRadius)) {
        engine::SceneObject* o = hit.object();
        if (!o || o == &body || o->isDescendantOf(body)) continue;
        return pivot + (offset - pivot) * (std::max(hit.distance, 0.0f) / length);
    }
    return offset;
}

void CameraControl::reflect(engine::TypeBuilder<CameraControl>& t) {
    t.name("CameraControl")
        .base<engine::Component>()
        .field("thirdPerson", &CameraControl::thirdPerson)
        .field("target", &CameraControl::target)
        .field("look", &CameraControl::look)
        .field("firstPersonOffset", &CameraControl::firstPersonOffset)
        .field("thirdPersonOffset", &CameraControl::thirdPersonOffset)
        .field("headDistance", &CameraControl::headDistance);
}

}  // namespace game
