#include "game/kit/camera_control.h"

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
    transform().setPositionAndRotation(body->transform().position() + offset, view);
}

void CameraControl::reflect(engine::TypeBuilder<CameraControl>& t) {
    t.name("CameraControl")
        .base<engine::Component>()
        .field("thirdPerson", &CameraControl::thirdPerson)
        .field("target", &CameraControl::target)
        .field("look", &CameraControl::look)
        .field("firstPersonOffset", &CameraControl::firstPersonOffset)
        .field("thirdPersonOffset", &CameraControl::thirdPersonOffset);
}

}  // namespace game
